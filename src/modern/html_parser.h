// The HTML parser of the modern reading: libxml2's HTML push parser, fed a
// block at a time, reporting elements and text as they are read, so that
// no tree of the page is ever built. It knows the optional end tags, the
// raw-text elements, comments and the older named references. It never
// reads a DTD or an external entity, never uses the network, and prints
// nothing: its complaints about a page are dropped in its own context.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace vornik::modern {

// The attributes of a start tag, names in lower case.
class Attributes {
 public:
  // `pairs`: name, value, name, value..., then a null name; a value may be
  // null for an attribute written without one.
  explicit Attributes(const unsigned char* const* pairs) : pairs_(pairs) {}
  // The value of the first attribute of this name ("" for one without a
  // value), or nothing.
  std::optional<std::string_view> get(std::string_view name) const;

 private:
  const unsigned char* const* pairs_;
};

// What the parser reports, in document order. Every start has its end,
// the parser closing what the page leaves open.
class ParseEvents {
 public:
  virtual ~ParseEvents() = default;
  virtual void start_element(std::string_view name, const Attributes& attributes) = 0;
  virtual void end_element(std::string_view name) = 0;
  // Text, UTF-8; the text of one element may come in several pieces.
  virtual void text(std::string_view utf8) = 0;
};

class HtmlParser {
 public:
  // `encoding`: the charset of the bytes fed, as the parser's converters
  // name it; empty for UTF-8. The page's own <meta> is not looked at again.
  HtmlParser(ParseEvents& events, std::string_view encoding);
  ~HtmlParser();
  HtmlParser(const HtmlParser&) = delete;
  HtmlParser& operator=(const HtmlParser&) = delete;

  // False when the parser could not be made (no memory, or an encoding its
  // converters do not know).
  bool ready() const { return context_ != nullptr; }
  void feed(std::string_view bytes);
  // The end of the page: what is still open is closed.
  void finish();

 private:
  void* context_ = nullptr;
};

// True when the parser's converters know the charset `name`.
bool parser_knows_encoding(std::string_view name);

}  // namespace vornik::modern
