// SPDX-License-Identifier: MIT
#include "modern/html_parser.h"

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/globals.h>
#include <libxml/parserInternals.h>  // xmlSwitchToEncoding, xmlParserInputShrink
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

namespace vornik::modern {
namespace {

std::string_view view(const xmlChar* text) {
  return text == nullptr ? std::string_view()
                         : std::string_view(reinterpret_cast<const char*>(text));
}

using Sink = HtmlParser::Sink;

ParseEvents& events_of(void* user) {
  return *static_cast<Sink*>(user)->events;
}

void on_start(void* user, const xmlChar* name, const xmlChar** attributes) {
  events_of(user).start_element(view(name), Attributes(attributes));
}

void on_end(void* user, const xmlChar* name) {
  const std::string_view element = view(name);
  if (element == "script" || element == "style") ++static_cast<Sink*>(user)->raw_ends;
  events_of(user).end_element(element);
}

void on_text(void* user, const xmlChar* text, int length) {
  if (length <= 0) return;
  events_of(user).text(
      std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

// The contents of script and style: never shown (without a handler of
// their own they would come as text); the walker reads style sheets in
// them.
void on_raw_text(void* user, const xmlChar* text, int length) {
  if (length <= 0) return;
  events_of(user).raw_text(
      std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

// The parser's complaints about the page: dropped.
void on_message(void*, const char*, ...) {}
void on_structured_error(void*, xmlErrorPtr) {}

// Some complaints (those of the converters, of memory) go to the generic
// handlers rather than the context's: while the parser works, those are
// ours, which drop them. They belong to the calling thread, and are given
// back behind it.
class QuietErrors {
 public:
  QuietErrors()
      : generic_(xmlGenericError),
        generic_context_(xmlGenericErrorContext),
        structured_(xmlStructuredError),
        structured_context_(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(nullptr, on_message);
    xmlSetStructuredErrorFunc(nullptr, on_structured_error);
  }
  ~QuietErrors() {
    xmlSetGenericErrorFunc(generic_context_, generic_);
    xmlSetStructuredErrorFunc(structured_context_, structured_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  xmlGenericErrorFunc generic_;
  void* generic_context_;
  xmlStructuredErrorFunc structured_;
  void* structured_context_;
};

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

// The most room kept for the bytes held from one block to the next.
constexpr std::size_t ROOM_KEPT = 1024 * 1024;

// The parser lets go of the bytes it has read only while it reads text:
// a page of tags alone (empty cells, items, anchors) would be held whole.
// After each block, what it has read is let go of as it lets go of it
// itself, once there is this much of it.
constexpr std::ptrdiff_t MOST_BYTES_READ_KEPT = 64 * 1024;

void let_go_of_read_bytes(htmlParserCtxtPtr context) {
  xmlParserInputPtr input = context->input;
  if (input == nullptr || input->buf == nullptr || input->base == nullptr) return;
  if (input->cur - input->base > MOST_BYTES_READ_KEPT) xmlParserInputShrink(input);
}

constexpr int OPTIONS = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                        HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC;

}  // namespace

Attributes::Attributes(const unsigned char* const* pairs) : pairs_(pairs) {
  if (pairs_ == nullptr) return;
  for (const unsigned char* const* at = pairs_; at[0] != nullptr; at += 2)
    initials_ |= initial_bit(at[0][0]);
}

std::optional<std::string_view> Attributes::get(std::string_view name) const {
  if (pairs_ == nullptr) return std::nullopt;
  if (!name.empty() && (initials_ & initial_bit(static_cast<unsigned char>(name[0]))) == 0)
    return std::nullopt;
  for (const unsigned char* const* at = pairs_; at[0] != nullptr; at += 2) {
    // Compared without measuring the name first: most differ at once.
    const unsigned char* n = at[0];
    std::size_t k = 0;
    while (k < name.size() && n[k] == static_cast<unsigned char>(name[k])) ++k;
    if (k == name.size() && n[k] == 0) return view(at[1]);
  }
  return std::nullopt;
}

HtmlParser::HtmlParser(ParseEvents& events, std::string_view encoding, std::size_t held_limit)
    : sink_{&events}, held_limit_(held_limit) {
  // The library's own state is set up once for the process, before any
  // parser: set up by two threads at once, it would be set up twice.
  static std::once_flag initialised;
  std::call_once(initialised, [] { xmlInitParser(); });
  QuietErrors quiet;
  htmlSAXHandler handler = make_handler();
  // The handler is copied into the context.
  htmlParserCtxtPtr context =
      htmlCreatePushParserCtxt(&handler, &sink_, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
  if (context == nullptr) return;
  htmlCtxtUseOptions(context, OPTIONS);
  // htmlCtxtUseOptions takes the handlers of NOERROR away; ours print
  // nothing, and without them the library would print on its own.
  context->sax->warning = on_message;
  context->sax->error = on_message;
  context->sax->serror = on_structured_error;
  context->vctxt.error = on_message;
  context->vctxt.warning = on_message;
  if (!encoding.empty()) {
    std::string name(encoding);
    xmlCharEncodingHandlerPtr converter = xmlFindCharEncodingHandler(name.c_str());
    if (converter == nullptr || xmlSwitchToEncoding(context, converter) != 0) {
      htmlFreeParserCtxt(context);
      return;
    }
  }
  context_ = context;
}

HtmlParser::~HtmlParser() {
  QuietErrors quiet;
  if (context_ != nullptr) htmlFreeParserCtxt(static_cast<htmlParserCtxtPtr>(context_));
}

std::uint64_t HtmlParser::safe_size() const {
  const std::uint64_t end = cut_.read_size();
  const std::uint64_t safe = cut_.safe_size();
  // A value or run of dashes that the parser was given the beginning of
  // already, or that has grown past the limit, is given as it comes.
  return safe < given_ || end - safe > held_limit_ ? end : safe;
}

void HtmlParser::feed(std::string_view bytes) {
  if (context_ == nullptr || bytes.empty()) return;
  cut_.read(bytes);
  // The bytes not given yet: most often only those fed.
  std::string_view waiting = bytes;
  if (!held_.empty()) {
    held_.append(bytes);
    waiting = held_;
  }
  std::uint64_t safe = safe_size();
  // Where the parser shows which way of reading on is its own, it is given
  // the bytes up to there first, and the rest as that way has them.
  const std::uint64_t telling = cut_.telling_size();
  std::size_t shown = 0;
  if (telling > given_ && telling <= safe) {
    shown = static_cast<std::size_t>(telling - given_);
    give(waiting.substr(0, shown));
    cut_.given(telling, sink_.raw_ends);
    safe = std::max(safe_size(), telling);
  }
  const auto count = static_cast<std::size_t>(safe - given_);
  give(waiting.substr(shown, count - shown));
  if (held_.empty()) {
    held_.assign(waiting.substr(count));
  } else {
    held_.erase(0, count);
    // The room a long value took is not kept for the few bytes after it.
    if (held_.capacity() > ROOM_KEPT && held_.size() < held_.capacity() / 4) held_.shrink_to_fit();
  }
  given_ = safe;
  cut_.given(given_, sink_.raw_ends);
}

void HtmlParser::give(std::string_view bytes) {
  auto* context = static_cast<htmlParserCtxtPtr>(context_);
  QuietErrors quiet;
  // One call for all the bytes, even none: the parser does a step of work
  // at each call (after the last element, it reads one run of blanks).
  do {
    const std::size_t part = bytes.size() < INT_MAX / 2 ? bytes.size() : INT_MAX / 2;
    htmlParseChunk(context, bytes.data(), static_cast<int>(part), 0);
    let_go_of_read_bytes(context);
    bytes.remove_prefix(part);
  } while (!bytes.empty());
}

void HtmlParser::finish() {
  if (context_ == nullptr) return;
  // The bytes still held are given as the others were, before the end.
  if (!held_.empty()) give(held_);
  held_.clear();
  QuietErrors quiet;
  htmlParseChunk(static_cast<htmlParserCtxtPtr>(context_), nullptr, 0, 1);
}

bool parser_knows_encoding(std::string_view name) {
  QuietErrors quiet;
  std::string text(name);
  xmlCharEncodingHandlerPtr converter = xmlFindCharEncodingHandler(text.c_str());
  if (converter == nullptr) return false;
  xmlCharEncCloseFunc(converter);
  return true;
}

}  // namespace vornik::modern
