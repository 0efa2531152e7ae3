// SPDX-License-Identifier: MIT
#include "platform/byte_io.h"

#include <algorithm>

namespace vornik::platform {

void Reader::open(std::unique_ptr<ByteSource> source, std::size_t buffer_size) {
  source_ = std::move(source);
  // At least one byte, since a read into an empty buffer would look like the end of the input.
  buffer_.assign(std::clamp<std::size_t>(buffer_size, 1, READ_BLOCK), '\0');
  pos_ = end_ = 0;
}

void Reader::close() {
  source_.reset();
  pos_ = end_ = 0;
}

bool Reader::refill() {
  if (source_ == nullptr) return false;
  // Checked only when the buffer is used up: bytes already read are still handed out after a write
  // fails.
  for (const Writer* w : watched_) {
    if (w != nullptr && w->failed()) {
      pos_ = end_ = 0;
      return false;
    }
  }
  pos_ = 0;
  end_ = source_->read(buffer_.data(), buffer_.size());
  return end_ != 0;
}

void Writer::open(std::unique_ptr<ByteSink> sink, std::size_t buffer_size) {
  sink_ = std::move(sink);
  capacity_ = buffer_size == 0 ? 1 : buffer_size;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  used_ = 0;
  failed_ = sink_ == nullptr;
}

void Writer::write_slow(std::string_view bytes) {
  // What waits goes out first, to keep the bytes in order; a piece as large as the buffer then
  // skips it.
  flush();
  if (bytes.size() >= capacity_) {
    if (sink_ && !failed_ && !sink_->write(bytes.data(), bytes.size())) failed_ = true;
    return;
  }
  std::char_traits<char>::copy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

void Writer::flush() {
  if (used_ != 0 && sink_ && !failed_ && !sink_->write(buffer_.get(), used_)) failed_ = true;
  // Emptied even after a failure: the bytes are dropped, and put() counts on the room.
  used_ = 0;
}

bool Writer::sync() {
  flush();
  if (sink_ && !failed_ && !sink_->sync()) failed_ = true;
  return !failed_;
}

bool Writer::close() {
  // A second close only repeats the first one's result.
  if (!sink_) return !failed_;
  flush();
  // The sink is closed even when a write has failed.
  if (!sink_->close()) failed_ = true;
  sink_.reset();
  return !failed_;
}

}  // namespace vornik::platform
