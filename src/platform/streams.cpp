// SPDX-License-Identifier: MIT
#include "platform/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix.h"

namespace vornik::platform {
namespace {

// Puts the process's descriptors and a scratch store behind the ByteSource, ByteSink and Console
// interfaces. Output to a descriptor goes through one loop that carries on after short or
// interrupted writes and stops at the first real error. The spill sink and source hold no bytes
// themselves: the sink appends to the store, which keeps a string until its limit is passed and
// then moves everything to a file, and the source reads from whichever of the two is in use.
// Writing and reading share that file's one position, so writing must be finished before a source
// is made.
bool write_all(int fd, const char* data, std::size_t n, int* error = nullptr) {
  while (n != 0) {
    ssize_t done = ::write(fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (error != nullptr) *error = errno;
      return false;
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

class StandardInput : public ByteSource {
 public:
  std::size_t read(char* buffer, std::size_t n) override {
    // After a failure this returns 0, just as at the end of input, so a caller needs failed() to
    // tell the two apart.
    if (failed_) return 0;
    return read_descriptor(STDIN_FILENO, buffer, n, failed_);
  }
  bool failed() const override { return failed_; }

 private:
  bool failed_ = false;
};

class PosixStandardOutput : public StandardOutput {
 public:
  bool write(const char* data, std::size_t n) override {
    int error = 0;
    if (write_all(STDOUT_FILENO, data, n, &error)) return true;
    // Only EPIPE counts as the reader having gone; a full disk also fails the write but leaves
    // this false.
    closed_ = error == EPIPE;
    return false;
  }
  bool close() override { return true; }
  bool pipe_closed() const override { return closed_; }

 private:
  bool closed_ = false;
};

// Lines are gathered whole and written at their end; the screen's moves
// and colours are not shown.
class DiagnosticConsole : public Console {
 public:
  void clear() override {}
  void colour(int) override {}
  void move_to(int, int) override {}
  void write(std::string_view text) override { add(text, utf8_); }
  // A name is shown as it was given, its control characters quoted.
  void write_name(std::string_view name) override { add(name, false); }
  void write_line(std::string_view text) override {
    add(text, utf8_);
    line_.push_back('\n');
    // Standard error is written as it comes: a diagnostic that cannot be
    // shown is not a reason to stop the conversion.
    write_all(STDERR_FILENO, line_.data(), line_.size());
    line_.clear();
  }
  bool read_line(std::string&) override { return false; }
  bool read_key(char&) override { return false; }
  void flush() override {}

 private:
  void add(std::string_view text, bool utf8) {
    std::size_t at = line_.size();
    // console_form writes straight into the line, so room is made first and the excess cut off at
    // the end it returns: 10 bytes of text get 46 bytes of room.
    line_.resize(at + 3 * text.size() + 16);
    char* end = console_form(text, utf8, line_.data() + at).end;
    line_.resize(static_cast<std::size_t>(end - line_.data()));
  }

  bool utf8_ = locale_is_utf8();
  std::vector<char> line_;
};

}  // namespace

std::unique_ptr<ByteSource> make_standard_input() {
  return std::make_unique<StandardInput>();
}
std::unique_ptr<StandardOutput> make_standard_output() {
  return std::make_unique<PosixStandardOutput>();
}
std::unique_ptr<Console> make_diagnostic_console() {
  return std::make_unique<DiagnosticConsole>();
}

class SpillSink : public ByteSink {
 public:
  explicit SpillSink(SpillStore& store) : store_(store) {}
  bool write(const char* data, std::size_t n) override { return store_.append(data, n); }
  // Closing releases nothing; it reports whether any append failed, so an ignored write result
  // still shows up here.
  bool close() override { return store_.error_.empty(); }

 private:
  SpillStore& store_;
};

class SpillSource : public ByteSource {
 public:
  explicit SpillSource(SpillStore& store) : store_(store) {
    // After the last append the file position stands behind the bytes, so it is rewound here;
    // making a second source would also move the first one back to the start.
    if (store_.fd_ >= 0 && ::lseek(store_.fd_, 0, SEEK_SET) != 0) failed_ = true;
  }
  std::size_t read(char* buffer, std::size_t n) override {
    if (failed_) return 0;
    if (store_.fd_ < 0) {
      // at_ never passes the size, so the subtraction cannot wrap; with nothing left, take is 0,
      // which means the end.
      std::size_t take = std::min(n, store_.memory_.size() - at_);
      std::memcpy(buffer, store_.memory_.data() + at_, take);
      at_ += take;
      return take;
    }
    return read_descriptor(store_.fd_, buffer, n, failed_);
  }
  bool failed() const override { return failed_; }

 private:
  SpillStore& store_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

SpillStore::SpillStore(std::size_t memory_limit) : memory_limit_(memory_limit) {}

SpillStore::~SpillStore() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ByteSink> SpillStore::sink() {
  return std::make_unique<SpillSink>(*this);
}
std::unique_ptr<ByteSource> SpillStore::source() {
  return std::make_unique<SpillSource>(*this);
}

bool SpillStore::append(const char* data, std::size_t n) {
  // The first error is final, so nothing is added behind bytes that were lost.
  if (!error_.empty()) return false;
  // With a limit of 100 and 90 bytes held, 10 more stay in memory, while 11 more first move the 90
  // to the file and then follow them there.
  if (fd_ < 0 && memory_.size() + n <= memory_limit_) {
    memory_.append(data, n);
    return true;
  }
  if (fd_ < 0 && !spill()) return false;
  if (!write_all(fd_, data, n)) {
    error_ = std::string("the temporary file could not be written: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool SpillStore::spill() {
  const char* dir = std::getenv("TMPDIR");
  std::string name = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  if (name.back() != '/') name += '/';
  name += "vornik-body-XXXXXX";
  // mkostemp creates the file with O_EXCL, readable by its owner only; its
  // name goes at once, so that it is removed however the run ends.
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error_ = "no temporary file could be created in " + name.substr(0, name.rfind('/') + 1) + ": " +
             std::strerror(errno);
    return false;
  }
  ::unlink(name.c_str());
  // From here spilled() is true and the destructor owns the descriptor, even when the copy below
  // fails.
  fd_ = fd;
  bool ok = write_all(fd_, memory_.data(), memory_.size());
  // Swapping with an empty string gives the memory back, where clear() could keep it allocated.
  std::string().swap(memory_);
  if (!ok) {
    error_ = std::string("the temporary file could not be written: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace vornik::platform
