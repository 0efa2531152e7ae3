// Runs a whole conversion in memory on every input the fuzzer makes and
// checks that the document is well formed: the run ends normally, the
// prologue comes first, the document ends with its closing brace and a line
// end, its unescaped braces balance, and the document group closes only at
// the very last brace.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "driver/convert.h"

namespace {

constexpr std::string_view PROLOGUE_START = "{\\rtf1\\ansi \\deff0\r\n";
constexpr std::string_view PROLOGUE_END =
    "{\\fldrslt 11 Niv\xf4se An CCVIII}}{\\par }}\r\n\r\n";
constexpr std::string_view DOCUMENT_END = "}\r\n";

[[noreturn]] void fail(const char* what, const vornik::Converted& out, std::size_t at) {
  std::fprintf(stderr, "convert_fuzzer: %s (at byte %zu of %zu)\n", what, at, out.rtf.size());
  std::abort();
}

void check(bool ok, const char* what, const vornik::Converted& out, std::size_t at = 0) {
  if (!ok) fail(what, out, at);
}

// Walks the document: a backslash escapes the character behind it (so
// "\\" is one escaped backslash, and "\'7b" holds no brace at all); every
// other "{" opens a group and "}" closes one. The depth may never fall below
// 0, and it may come back to 0 only at the document's last "}".
void check_braces(const vornik::Converted& out) {
  const std::string_view rtf = out.rtf;
  const std::size_t last_close = rtf.size() - DOCUMENT_END.size();
  long depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    char ch = rtf[i];
    if (ch == '\\') {
      ++i;
      continue;
    }
    if (ch == '{') {
      ++depth;
    } else if (ch == '}') {
      --depth;
      check(depth >= 0, "a brace closes a group that was never opened", out, i);
      check(depth != 0 || i == last_close, "the document group closes before the end", out, i);
    }
  }
  check(depth == 0, "the braces do not balance", out, rtf.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  vornik::Converted out = vornik::convert_document(html);
  check(out.status == vornik::Exit::Done, "the conversion did not end with status Done", out);
  std::string_view rtf = out.rtf;
  check(rtf.starts_with(PROLOGUE_START), "the document does not begin with the prologue", out);
  std::size_t prologue_end = rtf.find(PROLOGUE_END);
  check(prologue_end != std::string_view::npos, "the prologue is not complete", out);
  check(rtf.size() >= prologue_end + PROLOGUE_END.size() + DOCUMENT_END.size() &&
            rtf.ends_with(DOCUMENT_END),
        "the document does not end with its closing brace and a line end", out, rtf.size());
  check_braces(out);
  return 0;
}
