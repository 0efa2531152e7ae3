// SPDX-License-Identifier: MIT
#include "modern/look_ahead.h"

#include <algorithm>
#include <utility>

namespace vornik::modern {
namespace {

// What an event held counts for against the bound.
std::size_t cost(std::size_t text, std::size_t attributes) {
  // The flat 128 makes an event with no text or attributes count too: a text of 5 bytes costs 133.
  // push and drain must both use this sum, or bytes_ drifts.
  return 128 + text + attributes;
}

}  // namespace

LookAhead::LookAhead(ParseEvents& next, Cascade& cascade, std::function<std::size_t()> open,
                     std::size_t most_bytes)
    : next_(next), cascade_(cascade), open_(std::move(open)), most_bytes_(most_bytes) {}

void LookAhead::begin() {
  active_ = true;
  // Without the callback, the depth counted by start_element and end_element so far stands.
  if (open_) depth_ = open_();
  // The elements open now went on already: only those after them wait,
  // and only their later siblings are counted. (The records stay where
  // they are as elements open.)
  records_.reserve(MOST_NESTING + 1);
  // Index 0 stands for the document and index d for the element open at depth d, so a depth of 3
  // needs four records.
  records_.resize(std::min(depth_, MOST_NESTING) + 1);
}

void LookAhead::filled() {
  if (depth_ == 0 || depth_ > MOST_NESTING) return;
  const std::uint64_t self = records_[depth_].self;
  // The event may have been given out already, its element still being open; then there is nothing
  // left to update.
  if (!held(self)) return;
  Event& event = at(self);
  if (event.known.content == ElementFacts::Future::Content::Unknown)
    event.known.content = ElementFacts::Future::Content::Filled;
}

void LookAhead::start_element(std::string_view name, const Attributes& attributes) {
  if (!active_) {
    if (!cascade_.wants_future()) {
      ++depth_;
      next_.start_element(name, attributes);
      return;
    }
    begin();
  }
  // Runs before depth_ grows, so it marks the parent as having content, not the new element.
  filled();
  // This pointer must survive the emplace_back below, which it does because begin reserved room
  // for the deepest record.
  Record* parent = depth_ <= MOST_NESTING ? &records_[depth_] : nullptr;
  FutureNeeds needs;
  if (parent != nullptr) {
    ++parent->children;
    if (!parent->types.empty()) {
      if (auto found = parent->types.find(name); found != parent->types.end()) ++found->second;
    }
    if (depth_ < MOST_NESTING) needs = cascade_.future_needs(name, attributes);
  }
  ++depth_;
  if (depth_ <= MOST_NESTING) {
    if (records_.size() <= depth_) records_.emplace_back();
    Record& own = records_[depth_];
    own.children = 0;
    own.types.clear();
    own.waiting.clear();
    own.self = NONE;
  }
  // Passing straight on is allowed while nothing is held; behind a held event even an element
  // without needs must queue, to keep the document order.
  if (!needs.any() && queue_.empty()) {
    cascade_.expect({});
    next_.start_element(name, attributes);
    return;
  }
  Event event;
  event.type = Type::Start;
  event.text.assign(name);
  // Names and values lie end to end, each closed by a NUL: class="a" id="b" becomes class, a, id,
  // b with a count of 2. give walks them the same way.
  attributes.for_each([&](std::string_view n, std::string_view v) {
    event.attributes.append(n);
    event.attributes += '\0';
    event.attributes.append(v);
    event.attributes += '\0';
    ++event.attribute_count;
  });
  if (needs.any()) {
    // Serials number the events ever queued, and first_ is that of the queue's front, so a serial
    // stays valid while events ahead of it leave.
    const std::uint64_t serial = first_ + queue_.size();
    event.waits = true;
    event.needs = needs;
    event.parent = depth_ - 1;
    // The count already includes this element: a third child stores 3, and when the parent ends
    // with 5 children, 2 came later.
    event.total_at = parent->children;
    // Every page's root is alone, and holds a head then a body, nothing
    // after them.
    using Future = ElementFacts::Future;
    if (depth_ == 1) {
      event.known.complete = true;
    } else if (depth_ == 2 && (name == "head" || name == "body")) {
      event.known = Future{name == "head" ? std::size_t{1} : 0, 0, true, Future::Content::Unknown};
    }
    std::deque<std::uint64_t>& waiting = parent->waiting;
    while (!waiting.empty() && !held(waiting.front())) waiting.pop_front();
    if (needs.same != 0 && !event.known.complete) {
      if (parent->types.size() > 2 * waiting.size() + 16) {
        // Only the names of the elements still waiting are counted.
        std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> kept;
        for (std::uint64_t s : waiting) {
          const Event& other = at(s);
          if (auto found = parent->types.find(other.text); found != parent->types.end())
            kept.emplace(found->first, found->second);
        }
        parent->types = std::move(kept);
      }
      // Counting a name starts with its first element that needs it, so the count is relative: a
      // first p stores 1, two more make it 3, and the difference gives 2 later ones.
      auto found = parent->types.find(name);
      if (found == parent->types.end()) found = parent->types.emplace(std::string(name), 1).first;
      event.same_at = found->second;
      event.same_counted = true;
    }
    waiting.push_back(serial);
    if (needs.empty && depth_ <= MOST_NESTING) records_[depth_].self = serial;
  }
  push(std::move(event));
  drain(false);
}

void LookAhead::end_element(std::string_view name) {
  if (!active_) {
    if (!cascade_.wants_future()) {
      if (depth_ > 0) --depth_;
      next_.end_element(name);
      return;
    }
    begin();
  }
  // The record at depth_ belongs to the element that ends, so this must precede the decrement.
  if (depth_ >= 1 && depth_ <= MOST_NESTING) {
    Record& record = records_[depth_];
    if (held(record.self)) {
      Event& self = at(record.self);
      if (self.known.content == ElementFacts::Future::Content::Unknown)
        self.known.content = ElementFacts::Future::Content::Empty;
    }
    // Its elements that wait know all their later siblings.
    for (std::uint64_t serial : record.waiting) {
      if (!held(serial)) continue;
      Event& child = at(serial);
      // Counts must be final before a sibling at this depth takes over the record, since settled
      // reads it through event.parent for incomplete events.
      if (child.known.complete) continue;
      child.known.later = record.children - child.total_at;
      if (child.same_counted) {
        auto found = record.types.find(child.text);
        child.known.later_same = found == record.types.end() ? 0 : found->second - child.same_at;
      }
      child.known.complete = true;
    }
    record.waiting.clear();
    record.types.clear();
    record.self = NONE;
  }
  if (depth_ > 0) --depth_;
  if (queue_.empty()) {
    next_.end_element(name);
    return;
  }
  // The end waits behind whatever is held, though what was just learned may let drain release it
  // at once.
  Event event;
  event.type = Type::End;
  event.text.assign(name);
  push(std::move(event));
  drain(false);
}

void LookAhead::text(std::string_view utf8) {
  if (!active_) {
    if (!cascade_.wants_future()) {
      next_.text(utf8);
      return;
    }
    begin();
  }
  // Must come before drain, as this text may be what the element at the front was waiting for.
  filled();
  if (queue_.empty()) {
    next_.text(utf8);
    return;
  }
  Event event;
  event.type = Type::Text;
  event.text.assign(utf8);
  push(std::move(event));
  drain(false);
}

void LookAhead::raw_text(std::string_view utf8) {
  if (!active_) {
    if (!cascade_.wants_future()) {
      next_.raw_text(utf8);
      return;
    }
    begin();
  }
  filled();
  if (queue_.empty()) {
    next_.raw_text(utf8);
    return;
  }
  Event event;
  event.type = Type::Raw;
  event.text.assign(utf8);
  push(std::move(event));
  drain(false);
}

// Gives out everything left, including elements whose questions are still open, with the counts
// known so far.
void LookAhead::finish() {
  drain(true);
}

void LookAhead::push(Event&& event) {
  bytes_ += cost(event.text.size(), event.attributes.size());
  most_held_ = std::max(most_held_, bytes_);
  queue_.push_back(std::move(event));
}

// Refreshes the counts as well as judging them. A need for 2 later siblings is met once two have
// come, or as soon as the parent has ended with fewer, the answer then being final.
bool LookAhead::settled(Event& event) {
  if (!event.waits) return true;
  ElementFacts::Future& known = event.known;
  if (!known.complete) {
    // Its parent is still open: its end would have told all.
    const Record& parent = records_[event.parent];
    known.later = parent.children - event.total_at;
    if (event.same_counted) {
      auto found = parent.types.find(event.text);
      known.later_same = found == parent.types.end() ? 0 : found->second - event.same_at;
    }
  }
  const FutureNeeds& needs = event.needs;
  return (needs.later == 0 || known.complete || known.later >= needs.later) &&
         (needs.same == 0 || known.complete || known.later_same >= needs.same) &&
         (!needs.empty || known.content != ElementFacts::Future::Content::Unknown);
}

void LookAhead::drain(bool all) {
  while (!queue_.empty()) {
    Event& event = queue_.front();
    // Only the front is tested, so one undecided element holds back all behind it until the bytes
    // held exceed the bound. settled comes first so that an element forced out still carries fresh
    // counts.
    if (!settled(event) && !all && bytes_ <= most_bytes_) break;
    give(event);
    bytes_ -= cost(event.text.size(), event.attributes.size());
    queue_.pop_front();
    // Moves in step with pop_front, or the serials kept in the records would point at the wrong
    // events.
    ++first_;
  }
}

void LookAhead::give(Event& event) {
  switch (event.type) {
    case Type::Start: {
      const unsigned char* const* pairs = nullptr;
      // Rebuilds the name and value pointer list, ended by two nulls. The pointers reach into
      // event.attributes, so the event must stay in the queue until the call returns.
      if (event.attribute_count != 0) {
        pairs_.clear();
        const char* at = event.attributes.data();
        for (std::size_t k = 0; k < 2 * event.attribute_count; ++k) {
          pairs_.push_back(reinterpret_cast<const unsigned char*>(at));
          at += std::char_traits<char>::length(at) + 1;
        }
        pairs_.push_back(nullptr);
        pairs_.push_back(nullptr);
        pairs = pairs_.data();
      }
      // Must precede start_element, so that the cascade has this element's future when it is
      // handled.
      cascade_.expect(event.known);
      next_.start_element(event.text, Attributes(pairs));
      break;
    }
    case Type::End: next_.end_element(event.text); break;
    case Type::Text: next_.text(event.text); break;
    case Type::Raw: next_.raw_text(event.text); break;
  }
}

}  // namespace vornik::modern
