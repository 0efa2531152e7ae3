// SPDX-License-Identifier: MIT
// The standard streams of the process as files of the conversion, and the
// scratch store that holds a document's body while its prologue is not
// yet written: in memory while it is small, then in a file of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace vornik::platform {

// Standard input, read as it comes.
std::unique_ptr<ByteSource> make_standard_input();

// Standard output. With SIGPIPE ignored (platform::prepare_process), a
// reader that closes the pipe makes the write fail, and pipe_closed()
// tells why.
class StandardOutput : public ByteSink {
 public:
  virtual bool pipe_closed() const = 0;
};
std::unique_ptr<StandardOutput> make_standard_output();

// A console that shows nothing but the lines written whole (the
// diagnostics), on standard error, and has no one to answer it.
std::unique_ptr<Console> make_diagnostic_console();

// The most a body is kept in memory before it moves to a scratch file.
inline constexpr std::size_t SPILL_LIMIT = 4 * 1024 * 1024;

// Bytes written once and read back once. They are kept in memory up to
// `memory_limit`; beyond it they move to a file in $TMPDIR (or /tmp),
// created exclusively and removed at once, so that it never outlives the
// store nor can be opened by another process by name.
class SpillStore {
 public:
  explicit SpillStore(std::size_t memory_limit = SPILL_LIMIT);
  ~SpillStore();
  SpillStore(const SpillStore&) = delete;
  SpillStore& operator=(const SpillStore&) = delete;

  // The sink the bytes are written through; it must be closed before the
  // bytes are read back, and not outlive the store.
  std::unique_ptr<ByteSink> sink();
  // The bytes written, from the first; the source must not outlive the
  // store.
  std::unique_ptr<ByteSource> source();
  // True once the bytes have moved to the scratch file.
  bool spilled() const { return fd_ >= 0; }
  // What went wrong, for a message: empty while nothing did.
  const std::string& error() const { return error_; }

 private:
  friend class SpillSink;
  friend class SpillSource;
  bool append(const char* data, std::size_t n);
  bool spill();

  std::size_t memory_limit_;
  std::string memory_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace vornik::platform
