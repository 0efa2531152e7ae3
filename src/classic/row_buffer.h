// SPDX-License-Identifier: MIT
// The text of the open table row: bytes appended at its end, read whole
// when the row is written, then cleared for the next row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/copy.h"

namespace vornik {

class RowBuffer {
 public:
  RowBuffer() = default;
  RowBuffer(std::string_view text) { append(text); }  // NOLINT: implicit on purpose
  RowBuffer& operator=(std::string_view text) {
    size_ = 0;
    append(text);
    return *this;
  }

  // Appends in constant (amortised) time: a fragment that fits is copied in
  // place, only a full buffer grows.
  void append(std::string_view text) {
    if (text.size() <= store_.size() - size_) {
      platform::move_bytes(store_.data() + size_, text.data(), text.size());
      size_ += text.size();
    } else {
      grow_and_append(text);
    }
  }
  void clear() { size_ = 0; }
  // Clears the text and gives its memory back.
  void release() {
    std::string().swap(store_);
    size_ = 0;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The bytes held without growing.
  std::size_t capacity() const { return store_.size(); }
  std::string_view view() const { return {store_.data(), size_}; }

  friend bool operator==(const RowBuffer& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RowBuffer& a, const RowBuffer& b) { return a.view() == b.view(); }

 private:
  // Kept out of the appending code, which stays small.
  [[gnu::noinline]] void grow_and_append(std::string_view text) {
    // Doubles at least, so that a long row costs a few copies in all.
    std::size_t wanted = size_ + text.size();
    std::size_t grown = 2 * store_.size();
    store_.resize(grown > wanted ? grown : wanted < 256 ? 256 : wanted);
    platform::move_bytes(store_.data() + size_, text.data(), text.size());
    size_ += text.size();
  }

  // The storage, written in place up to its size; the text is its first
  // size_ bytes.
  std::string store_;
  std::size_t size_ = 0;
};

}  // namespace vornik
