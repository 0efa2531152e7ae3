#include "modern/html_parser.h"

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace vornik::modern {
namespace {

std::string_view view(const xmlChar* text) {
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

ParseEvents& events_of(void* user) { return *static_cast<ParseEvents*>(user); }

void on_start(void* user, const xmlChar* name, const xmlChar** attributes) {
  events_of(user).start_element(view(name), Attributes(attributes));
}

void on_end(void* user, const xmlChar* name) { events_of(user).end_element(view(name)); }

void on_text(void* user, const xmlChar* text, int length) {
  if (length <= 0) return;
  events_of(user).text(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

// The contents of script and style: never shown (without a handler of
// their own they would come as text).
void on_raw_text(void*, const xmlChar*, int) {}

// The parser's complaints about the page: dropped.
void on_message(void*, const char*, ...) {}
void on_structured_error(void*, xmlErrorPtr) {}

htmlSAXHandler make_handler() {
  htmlSAXHandler handler;
  std::memset(&handler, 0, sizeof handler);
  handler.startElement = on_start;
  handler.endElement = on_end;
  handler.characters = on_text;
  // Blanks between elements are text like any other: whether they show is
  // decided by the layout.
  handler.ignorableWhitespace = on_text;
  // Comments and processing instructions have no handler: they never show.
  handler.cdataBlock = on_raw_text;
  handler.warning = on_message;
  handler.error = on_message;
  handler.fatalError = on_message;
  handler.serror = on_structured_error;
  handler.initialized = XML_SAX2_MAGIC;
  return handler;
}

// The parser's source: the pieces of the page, copied into the parser's
// buffer as it asks for them.
struct PieceSource {
  const std::function<std::string_view()>* next;
  std::string_view pending;
  bool ended = false;
};

// Fills as much of the parser's buffer as the page has: the parser takes
// a short read for a page that runs out, so pieces are joined until the
// buffer is full or the page has ended.
int read_piece(void* user, char* buffer, int length) {
  auto& source = *static_cast<PieceSource*>(user);
  std::size_t filled = 0;
  const std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
  while (filled < wanted) {
    while (source.pending.empty() && !source.ended) {
      source.pending = (*source.next)();
      source.ended = source.pending.empty();
    }
    if (source.pending.empty()) break;
    std::size_t n = std::min(source.pending.size(), wanted - filled);
    std::memcpy(buffer + filled, source.pending.data(), n);
    source.pending.remove_prefix(n);
    filled += n;
  }
  return static_cast<int>(filled);
}

int close_source(void*) { return 0; }

constexpr int OPTIONS = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                        HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC;

}  // namespace

Attributes::Attributes(const unsigned char* const* pairs) : pairs_(pairs) {
  if (pairs_ == nullptr) return;
  for (const unsigned char* const* at = pairs_; at[0] != nullptr; at += 2) initials_ |= initial_bit(at[0][0]);
}

std::optional<std::string_view> Attributes::get(std::string_view name) const {
  if (pairs_ == nullptr) return std::nullopt;
  if (!name.empty() && (initials_ & initial_bit(static_cast<unsigned char>(name[0]))) == 0) return std::nullopt;
  for (const unsigned char* const* at = pairs_; at[0] != nullptr; at += 2) {
    // Compared without measuring the name first: most differ at once.
    const unsigned char* n = at[0];
    std::size_t k = 0;
    while (k < name.size() && n[k] == static_cast<unsigned char>(name[k])) ++k;
    if (k == name.size() && n[k] == 0) return view(at[1]);
  }
  return std::nullopt;
}

HtmlParser::HtmlParser(ParseEvents& events, std::string_view encoding) : encoding_(encoding) {
  htmlParserCtxtPtr context = htmlNewParserCtxt();
  if (context == nullptr || context->sax == nullptr) {
    if (context != nullptr) htmlFreeParserCtxt(context);
    return;
  }
  htmlSAXHandler handler = make_handler();
  std::memcpy(context->sax, &handler, sizeof handler);
  context->userData = &events;
  htmlCtxtUseOptions(context, OPTIONS);
  // htmlCtxtUseOptions takes the handlers of NOERROR away; ours print
  // nothing, and without them the library would print on its own.
  context->sax->warning = on_message;
  context->sax->error = on_message;
  context->sax->serror = on_structured_error;
  context->vctxt.error = on_message;
  context->vctxt.warning = on_message;
  if (!encoding_.empty()) {
    xmlCharEncodingHandlerPtr converter = xmlFindCharEncodingHandler(encoding_.c_str());
    if (converter == nullptr) {
      htmlFreeParserCtxt(context);
      return;
    }
    xmlCharEncCloseFunc(converter);
  }
  context_ = context;
}

HtmlParser::~HtmlParser() {
  if (context_ != nullptr) htmlFreeParserCtxt(static_cast<htmlParserCtxtPtr>(context_));
}

void HtmlParser::parse(const std::function<std::string_view()>& next) {
  if (context_ == nullptr) {
    while (!next().empty()) {
    }
    return;
  }
  auto* context = static_cast<htmlParserCtxtPtr>(context_);
  PieceSource source{&next, {}};
  // The parser reads the page through this buffer, a few kilobytes at a
  // time, and drops what it has parsed: its memory stays small.
  xmlParserInputBufferPtr buffer =
      xmlParserInputBufferCreateIO(read_piece, close_source, &source, XML_CHAR_ENCODING_NONE);
  xmlParserInputPtr input = buffer == nullptr ? nullptr : xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
  if (input == nullptr) {
    if (buffer != nullptr) xmlFreeParserInputBuffer(buffer);
    while (!next().empty()) {
    }
    return;
  }
  inputPush(context, input);
  if (!encoding_.empty()) {
    xmlCharEncodingHandlerPtr converter = xmlFindCharEncodingHandler(encoding_.c_str());
    if (converter != nullptr) xmlSwitchToEncoding(context, converter);
  } else {
    // The pieces are UTF-8: the parser is told so, so that it guesses
    // nothing from their first bytes.
    xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
  }
  htmlParseDocument(context);
  // The rest of a page the parser stopped reading is still taken, so that
  // what comes after it (its references reported) is as for any page.
  while (!source.ended) source.ended = (*source.next)().empty();
}

bool parser_knows_encoding(std::string_view name) {
  std::string text(name);
  xmlCharEncodingHandlerPtr converter = xmlFindCharEncodingHandler(text.c_str());
  if (converter == nullptr) return false;
  xmlCharEncCloseFunc(converter);
  return true;
}

}  // namespace vornik::modern
