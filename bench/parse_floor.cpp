// The parser alone: the floor under the modern reading. Reads INPUT in
// 64 KB blocks and hands them to libxml2's HTML parser as it asks for
// them, with the same options as the modern reading and handlers that do
// nothing, so that it measures what parsing costs without any layout or
// writing.
//
//   vornik_bench_parse INPUT
//
// Exit status 0, or 1 with a message when INPUT cannot be read.
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void on_start(void*, const xmlChar*, const xmlChar**) {}
void on_end(void*, const xmlChar*) {}
void on_text(void*, const xmlChar*, int) {}
void on_message(void*, const char*, ...) {}
void on_structured_error(void*, xmlErrorPtr) {}

// As the modern reading gives the page: its buffer filled from 64 KB
// blocks.
struct Blocks {
  std::FILE* in;
  std::vector<char> block = std::vector<char>(64 * 1024);
  std::size_t at = 0, end = 0;
};

int read_blocks(void* user, char* buffer, int length) {
  auto& b = *static_cast<Blocks*>(user);
  int filled = 0;
  while (filled < length) {
    if (b.at == b.end) {
      b.at = 0;
      b.end = std::fread(b.block.data(), 1, b.block.size(), b.in);
      if (b.end == 0) break;
    }
    std::size_t n = std::min(b.end - b.at, static_cast<std::size_t>(length - filled));
    std::memcpy(buffer + filled, b.block.data() + b.at, n);
    b.at += n;
    filled += static_cast<int>(n);
  }
  return filled;
}

int close_blocks(void*) { return 0; }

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
  htmlParserCtxtPtr context = htmlNewParserCtxt();
  std::memcpy(context->sax, &handler, sizeof handler);
  htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                  HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC);
  context->sax->warning = on_message;
  context->sax->error = on_message;
  context->sax->serror = on_structured_error;
  Blocks blocks{in};
  xmlParserInputBufferPtr buffer = xmlParserInputBufferCreateIO(read_blocks, close_blocks, &blocks, XML_CHAR_ENCODING_NONE);
  inputPush(context, xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE));
  xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
  htmlParseDocument(context);
  htmlFreeParserCtxt(context);
  std::fclose(in);
  return 0;
}
