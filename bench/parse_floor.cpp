// The parser alone: the floor under the modern reading. Reads INPUT in
// 64 KB blocks and hands them to libxml2's HTML push parser with the same
// options as the modern reading and handlers that do nothing, so that it
// measures what parsing costs without any layout or writing.
//
//   vornik_bench_parse INPUT
//
// Exit status 0, or 1 with a message when INPUT cannot be read.
#include <libxml/HTMLparser.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void on_start(void*, const xmlChar*, const xmlChar**) {}
void on_end(void*, const xmlChar*) {}
void on_text(void*, const xmlChar*, int) {}
void on_message(void*, const char*, ...) {}
void on_structured_error(void*, xmlErrorPtr) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vornik_bench_parse INPUT\n");
    return 1;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "vornik_bench_parse: cannot open %s\n", argv[1]);
    return 1;
  }
  htmlSAXHandler handler;
  std::memset(&handler, 0, sizeof handler);
  handler.startElement = on_start;
  handler.endElement = on_end;
  handler.characters = on_text;
  handler.ignorableWhitespace = on_text;
  handler.cdataBlock = on_text;
  handler.warning = on_message;
  handler.error = on_message;
  handler.fatalError = on_message;
  handler.serror = on_structured_error;
  handler.initialized = XML_SAX2_MAGIC;
  htmlParserCtxtPtr context =
      htmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
  htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                  HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD |
                                  HTML_PARSE_IGNORE_ENC);
  context->sax->warning = on_message;
  context->sax->error = on_message;
  context->sax->serror = on_structured_error;
  std::vector<char> block(64 * 1024);
  std::size_t n = 0;
  while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
    // As the modern reading feeds it: the parser looks again for the end
    // of a tag at each block (it loses track inside a quoted value).
    context->checkIndex = 0;
    context->hasPErefs &= ~1;
    htmlParseChunk(context, block.data(), static_cast<int>(n), 0);
  }
  htmlParseChunk(context, nullptr, 0, 1);
  htmlFreeParserCtxt(context);
  std::fclose(in);
  return 0;
}
