// SPDX-License-Identifier: MIT
// Converts the HTML page on standard input into an RTF document on
// standard output, as `vornik -` does, through libvornik's C++ interface.
// With --modern, the modern reading. The diagnostics go to standard error.
#include <vornik/vornik.h>

#include <cstdio>
#include <cstring>

namespace {

class StdinPage : public vornik::PageSource {
 public:
  std::size_t read(char* buffer, std::size_t size) override {
    return std::fread(buffer, 1, size, stdin);
  }
  bool failed() const override { return std::ferror(stdin) != 0; }
};

class StdoutDocument : public vornik::DocumentSink {
 public:
  bool write(const char* data, std::size_t size) override {
    return std::fwrite(data, 1, size, stdout) == size;
  }
};

}  // namespace

int main(int argc, char** argv) {
  vornik::ConvertOptions options;
  options.modern = argc > 1 && std::strcmp(argv[1], "--modern") == 0;
  StdinPage page;
  StdoutDocument document;
  vornik::ConvertResult result = vornik::convert(page, document, options);
  std::fwrite(result.diagnostics.data(), 1, result.diagnostics.size(), stderr);
  if (std::fflush(stdout) != 0 || result.status != vornik::ConvertStatus::done) {
    std::fprintf(stderr, "convert_page: %s\n", result.error.c_str());
    return 1;
  }
  std::fprintf(stderr, "convert_page: converted with libvornik %s, built with the header of %s\n",
               vornik::version(), VORNIK_VERSION_STRING);
  return 0;
}
