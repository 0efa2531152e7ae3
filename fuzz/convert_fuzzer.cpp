// SPDX-License-Identifier: MIT
// Runs whole conversions in memory on every input the fuzzer makes, the
// default one and the modern one, and checks that each ends normally and
// gives a well-formed document: its opening first, the closing brace and a
// line end last, unescaped braces that balance, and a document group that
// closes only at its very end (for the modern one also: 7-bit bytes only,
// sound escapes, nothing between a row's last cell and its end, no bordered
// paragraph right before a row); and that reading and writing in tiny
// blocks gives the same document and trace.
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
  vornik::Tuning tuning;
  tuning.buffer_size = block;
  vornik::Converted small =
      vornik::convert_document(html, "page.htm", vornik::default_options(), tuning);
  if (small.rtf != out.rtf || small.trace != out.trace || small.status != out.status) {
    std::fprintf(stderr, "convert_fuzzer: blocks of %zu bytes change the result\n", block);
    std::abort();
  }
  // The modern reading of the same bytes.
  vornik::Options modern;
  modern.modern = true;
  vornik::Converted read = vornik::convert_document(html, "page.html", modern);
  if (read.status != vornik::Exit::Done) {
    std::fprintf(stderr, "convert_fuzzer: the modern conversion ended with status %d\n",
                 static_cast<int>(read.status));
    std::abort();
  }
  fault = vornik::test::modern_malformation(read.rtf);
  if (!fault.empty()) {
    std::fprintf(stderr, "convert_fuzzer: modern: %s of %zu\n", fault.c_str(), read.rtf.size());
    std::abort();
  }
  vornik::Converted read_small = vornik::convert_document(html, "page.html", modern, tuning);
  if (read_small.rtf != read.rtf || read_small.trace != read.trace) {
    std::fprintf(stderr, "convert_fuzzer: modern: blocks of %zu bytes change the result\n", block);
    std::abort();
  }
  return 0;
}
