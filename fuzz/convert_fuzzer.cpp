// Runs a whole conversion in memory on every input the fuzzer makes and
// checks that it ends normally and gives a well-formed document: the
// prologue first, the closing brace and a line end last, unescaped braces
// that balance, and a document group that closes only at its very end; and
// that reading and writing in tiny blocks gives the same document and trace.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/convert.h"
#include "well_formed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view html(reinterpret_cast<const char*>(data), size);
  vornik::Converted out = vornik::convert_document(html);
  if (out.status != vornik::Exit::Done) {
    std::fprintf(stderr, "convert_fuzzer: the conversion ended with status %d\n",
                 static_cast<int>(out.status));
    std::abort();
  }
  std::string fault = vornik::test::malformation(out.rtf);
  if (!fault.empty()) {
    std::fprintf(stderr, "convert_fuzzer: %s of %zu\n", fault.c_str(), out.rtf.size());
    std::abort();
  }
  // The scanner looks ahead inside the read buffer: with blocks of a few
  // bytes, every kind of text meets a block end somewhere, and the result
  // must not change.
  std::size_t block = 1 + (size == 0 ? 0 : data[size - 1] % 16);
  vornik::Options options;
  options.buffer_size = block;
  vornik::Converted small = vornik::convert_document(html, "page.htm", options);
  if (small.rtf != out.rtf || small.trace != out.trace || small.status != out.status) {
    std::fprintf(stderr, "convert_fuzzer: blocks of %zu bytes change the result\n", block);
    std::abort();
  }
  return 0;
}
