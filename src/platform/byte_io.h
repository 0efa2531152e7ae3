// SPDX-License-Identifier: MIT
// Buffered byte reading and writing over the platform's files: the input is
// read in blocks and handed out a byte at a time, output is gathered in a
// block and written when full and at close. Never one system call per byte.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/copy.h"
#include "platform/limits.h"
#include "platform/platform.h"

namespace vornik::platform {

// The filler a read past the end of the input yields, and the byte whose
// presence ends the input (Ctrl-Z).
inline constexpr char END_OF_TEXT = 26;

class Writer;

class Reader {
 public:
  Reader() = default;
  void open(std::unique_ptr<ByteSource> source, std::size_t buffer_size = DEFAULT_BUFFER);
  void close();
  // The input ends early, at the next block, once a write of one of these
  // writers has failed: a run stops at its first failed write.
  void stop_when_failed(const Writer* a, const Writer* b = nullptr) {
    watched_[0] = a;
    watched_[1] = b;
  }
  bool is_open() const { return source_ != nullptr; }

  // The next byte, or the filler 26 once the input is exhausted.
  char next() {
    if (pos_ == end_ && !refill()) {
      return END_OF_TEXT;
    }
    return buffer_[pos_++];
  }
  // True when no byte is left or the next unread byte is 26.
  bool at_end() {
    if (pos_ == end_ && !refill()) return true;
    return buffer_[pos_] == END_OF_TEXT;
  }
  // The bytes read from the file and not handed out yet, as they are (byte
  // 26 included); empty when the buffer is used up, which does not mean
  // the end of the input. Valid until the next read; skip() hands out the
  // first n of them.
  std::string_view buffered() const { return {buffer_.data() + pos_, end_ - pos_}; }
  void skip(std::size_t n) { pos_ += n; }
  // The next block of bytes as they are, byte 26 included, handed out
  // whole; empty at the end. Valid until the next read.
  std::string_view next_block() {
    if (pos_ == end_ && !refill()) return {};
    std::string_view block(buffer_.data() + pos_, end_ - pos_);
    pos_ = end_;
    return block;
  }
  // True when a read failed (the input then ends there).
  bool failed() const { return source_ != nullptr && source_->failed(); }

 private:
  bool refill();

  std::unique_ptr<ByteSource> source_;
  const Writer* watched_[2] = {nullptr, nullptr};
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

class Writer {
 public:
  Writer() = default;
  ~Writer() = default;
  void open(std::unique_ptr<ByteSink> sink, std::size_t buffer_size = DEFAULT_BUFFER);
  bool is_open() const { return sink_ != nullptr; }

  void write(std::string_view bytes) {
    if (bytes.size() <= capacity_ - used_) {
      move_bytes(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      write_slow(bytes);
    }
  }
  // Room for up to n bytes written in place: the place of the next byte,
  // with at least n bytes free behind it (what waits is flushed first when
  // needed), or nullptr when the whole buffer is smaller than n. What is
  // written there counts once commit() is given its end.
  char* room(std::size_t n) {
    if (n > capacity_ - used_) {
      flush();
      if (n > capacity_) return nullptr;
    }
    return buffer_.get() + used_;
  }
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  void put(char ch) {
    if (used_ == capacity_) flush();
    buffer_[used_++] = ch;
  }
  // Writes the text and a CR LF line end.
  void write_line(std::string_view text) {
    if (text.size() + 2 <= capacity_ - used_) {
      char* to = buffer_.get() + used_;
      move_bytes(to, text.data(), text.size());
      to[text.size()] = '\r';
      to[text.size() + 1] = '\n';
      used_ += text.size() + 2;
    } else {
      write(text);
      write("\r\n");
    }
  }
  void flush();
  // Flushes and makes what was written durable (see ByteSink::sync);
  // false when a write or the flush failed.
  bool sync();
  // Flushes and closes; returns false if any write failed.
  bool close();
  bool failed() const { return failed_; }

 private:
  void write_slow(std::string_view bytes);
  std::unique_ptr<ByteSink> sink_;
  // Not cleared when allocated: memory that output never reaches is never
  // touched.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  bool failed_ = false;
};

// A sink lent to a Writer for a while: closing the Writer leaves it open,
// to its owner.
class LentSink : public ByteSink {
 public:
  explicit LentSink(ByteSink& to) : to_(to) {}
  bool write(const char* data, std::size_t n) override { return to_.write(data, n); }
  bool close() override { return true; }

 private:
  ByteSink& to_;
};

}  // namespace vornik::platform
