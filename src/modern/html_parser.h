// SPDX-License-Identifier: MIT
// The HTML parser of the modern reading: libxml2's HTML push parser, fed a
// block at a time, reporting elements and text as they are read, so that
// no tree of the page is ever built. It knows the optional end tags, the
// raw-text elements, comments and the older named references. It never
// reads a DTD or an external entity, never uses the network, and prints
// nothing: its complaints about a page are dropped in its own context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modern/parser_cut.h"

namespace vornik::modern {

// The attributes of a start tag, names in lower case.
class Attributes {
 public:
  // `pairs`: name, value, name, value..., then a null name; a value may be
  // null for an attribute written without one.
  explicit Attributes(const unsigned char* const* pairs);
  // The value of the first attribute of this name ("" for one without a
  // value), or nothing.
  std::optional<std::string_view> get(std::string_view name) const;
  // The element has no attribute at all (most cells and rows of a table).
  bool empty() const { return pairs_ == nullptr || pairs_[0] == nullptr; }
  // Calls `f(name, value)` for each attribute in its order.
  template <typename F>
  void for_each(F f) const {
    if (pairs_ == nullptr) return;
    for (const unsigned char* const* at = pairs_; at[0] != nullptr; at += 2) {
      f(text_of(at[0]), text_of(at[1]));
    }
  }

 private:
  // The bit of a name's first byte: one for each of 'a' to 'z', one for
  // all others.
  static std::uint32_t initial_bit(unsigned char first) {
    const unsigned letter = first - unsigned{'a'};
    return std::uint32_t{1} << (letter < 26 ? letter : 26);
  }

  static std::string_view text_of(const unsigned char* text) {
    return text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(text));
  }

  const unsigned char* const* pairs_;
  // The bits of the first bytes of the names present: most names asked
  // for are absent, and are answered without looking at the names.
  std::uint32_t initials_ = 0;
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
  // The raw text of a script or style element (never shown), UTF-8, in
  // one or several pieces.
  virtual void raw_text(std::string_view utf8) { static_cast<void>(utf8); }
};

// The most bytes held back from the parser at the end of a block (see
// parser_cut.h): a quoted value or a comment's run of dashes that goes on
// longer is given to it as it comes. The parser then holds the rest of the
// page unparsed until its end (a value), or may miss the "-->" that a block
// cuts (dashes).
inline constexpr std::size_t HELD_BYTES_LIMIT = 16 * 1024 * 1024;

class HtmlParser {
 public:
  // `encoding`: the charset of the bytes fed, as the parser's converters
  // name it; empty for UTF-8. The page's own <meta> is not looked at again.
  HtmlParser(ParseEvents& events, std::string_view encoding,
             std::size_t held_limit = HELD_BYTES_LIMIT);
  ~HtmlParser();
  HtmlParser(const HtmlParser&) = delete;
  HtmlParser& operator=(const HtmlParser&) = delete;

  // False when the parser could not be made (no memory, or an encoding its
  // converters do not know).
  bool ready() const { return context_ != nullptr; }
  // Each call gives the parser the bytes fed, but for the end of a block
  // that it would take up wrongly: that waits for the next call.
  void feed(std::string_view bytes);
  // The end of the page: what is still held is given, what is still open
  // is closed.
  void finish();
  // The events from the next one on go to `events`.
  void route(ParseEvents& events) { sink_.events = &events; }

  // What the parser's handlers report to, and the script and style
  // elements it has ended.
  struct Sink {
    ParseEvents* events;
    std::uint64_t raw_ends = 0;
  };

 private:
  void give(std::string_view bytes);
  std::uint64_t safe_size() const;

  Sink sink_;
  void* context_ = nullptr;
  std::size_t held_limit_;
  ParserCut cut_;
  // The bytes fed but not given yet, and the offset of the first.
  std::string held_;
  std::uint64_t given_ = 0;
};

// True when the parser's converters know the charset `name`.
bool parser_knows_encoding(std::string_view name);

}  // namespace vornik::modern
