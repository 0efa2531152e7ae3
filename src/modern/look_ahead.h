// SPDX-License-Identifier: MIT
// What the parser reports, given on to the walker a little later where a
// selector asks what follows an element's start: whether a sibling comes
// after it (:last-child, :nth-last-of-type(), ...) and whether it holds
// anything (:empty). Until the page's sheets ask it, each event goes
// straight on. From then on an element start that such a selector may
// match waits, with what comes after it, until its answers are known
// (they go to the cascade with its start); every other event goes
// straight on while nothing waits. What waits is held at most
// MOST_LOOK_AHEAD_BYTES: past it, the first start held goes on with what
// is known so far. A start is looked at when the parser reports it: one
// that comes while a sheet is still held is asked about by the rules read
// before that sheet only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "modern/cascade.h"
#include "modern/html_parser.h"
#include "modern/limits.h"

namespace vornik::modern {

class LookAhead : public ParseEvents {
 public:
  // `open`, when given, tells how many elements are open when the first
  // event comes (the events before went straight to `next`); else the
  // look-ahead is given every event.
  LookAhead(ParseEvents& next, Cascade& cascade, std::function<std::size_t()> open = {},
            std::size_t most_bytes = MOST_LOOK_AHEAD_BYTES);

  void start_element(std::string_view name, const Attributes& attributes) override;
  void end_element(std::string_view name) override;
  void text(std::string_view utf8) override;
  void raw_text(std::string_view utf8) override;
  // The end of the page: what is still held goes on.
  void finish();

  // The most bytes held at once so far.
  std::size_t most_held() const { return most_held_; }

 private:
  enum class Type : std::uint8_t { Start, End, Text, Raw };
  static constexpr std::uint64_t NONE = ~std::uint64_t{0};
  struct Event {
    Type type = Type::Text;
    // The element's name, or the text.
    std::string text;
    // Name, value, name, value..., each behind a zero byte.
    std::string attributes;
    std::size_t attribute_count = 0;
    // A start that waits for its answers: what it needs, what is known,
    // the depth of its parent's record, and the parent's count of
    // elements (of all names, of its name) when it started.
    bool waits = false;
    FutureNeeds needs;
    ElementFacts::Future known;
    std::size_t parent = 0;
    std::size_t total_at = 0;
    std::size_t same_at = 0;
    bool same_counted = false;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // An element open in the parser (records_[0] is the document).
  struct Record {
    // Its elements so far, and by name those of the names its waiting
    // elements count.
    std::size_t children = 0;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> types;
    // The serial numbers of its elements that wait, in order.
    std::deque<std::uint64_t> waiting;
    // The serial number of its own start when it waits for its content.
    std::uint64_t self = NONE;
  };

  void begin();
  bool held(std::uint64_t serial) const {
    return serial != NONE && serial >= first_ && serial - first_ < queue_.size();
  }
  Event& at(std::uint64_t serial) { return queue_[static_cast<std::size_t>(serial - first_)]; }
  // Something came inside the innermost open element.
  void filled();
  void push(Event&& event);
  // Brings what is known of a waiting start up to date; true when all it
  // needs is known.
  bool settled(Event& event);
  // Gives on the events whose turn has come; `all`: every one.
  void drain(bool all);
  void give(Event& event);

  ParseEvents& next_;
  Cascade& cascade_;
  std::function<std::size_t()> open_;
  std::size_t most_bytes_;
  // The sheets have asked what follows: the events are looked at.
  bool active_ = false;
  // Elements open in the parser; records kept for the first MOST_NESTING
  // levels (deeper ones are styled as their parents).
  std::size_t depth_ = 0;
  std::vector<Record> records_;
  std::deque<Event> queue_;
  // The serial number of the first event of the queue.
  std::uint64_t first_ = 0;
  std::size_t bytes_ = 0;
  std::size_t most_held_ = 0;
  std::vector<const unsigned char*> pairs_;
};

}  // namespace vornik::modern
