#include "platform/streams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/posix.h"

namespace vornik::platform {
namespace {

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
    if (failed_) return 0;
    for (;;) {
      ssize_t got = ::read(STDIN_FILENO, buffer, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR) continue;
      failed_ = true;
      return 0;
    }
  }
  bool failed() const override { return failed_; }

 private:
  bool failed_ = false;
};

class PosixStandardOutput : public StandardOutput {
 public:
  PosixStandardOutput() { ::signal(SIGPIPE, SIG_IGN); }
  bool write(const char* data, std::size_t n) override {
    int error = 0;
    if (write_all(STDOUT_FILENO, data, n, &error)) return true;
    closed_ = error == EPIPE;
    return false;
  }
  bool close() override { return true; }
  bool pipe_closed() const override { return closed_; }

 private:
  bool closed_ = false;
};

class DiagnosticConsole : public Console {
 public:
  void clear() override {}
  void colour(int) override {}
  void move_to(int, int) override {}
  void write(std::string_view) override {}
  void write_line(std::string_view text) override {
    form_.resize(3 * text.size() + 17);
    char* end = console_form(text, utf8_, form_.data()).end;
    *end++ = '\n';
    // Standard error is written as it comes: a diagnostic that cannot be
    // shown is not a reason to stop the conversion.
    write_all(STDERR_FILENO, form_.data(), static_cast<std::size_t>(end - form_.data()));
  }
  bool read_line(std::string&) override { return false; }
  bool read_key(char&) override { return false; }
  void flush() override {}

 private:
  bool utf8_ = locale_is_utf8();
  std::vector<char> form_;
};

class PosixPlacedFile : public PlacedFile {
 public:
  PosixPlacedFile(int fd, std::string temp, std::string name)
      : fd_(fd), temp_(std::move(temp)), name_(std::move(name)) {}
  ~PosixPlacedFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  bool write(const char* data, std::size_t n) override {
    return fd_ >= 0 && write_all(fd_, data, n);
  }
  bool close() override { return true; }
  bool commit() override {
    if (fd_ < 0) return false;
    // Written through to the disk before it takes the name, so that a
    // crash leaves the old file or the new one, never a torn one.
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || ::rename(temp_.c_str(), name_.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }

 private:
  int fd_;
  std::string temp_;
  std::string name_;
  bool committed_ = false;
};

}  // namespace

bool PlacedFile::exists(std::string_view name) {
  struct stat st {};
  return ::lstat(std::string(name).c_str(), &st) == 0;
}

std::unique_ptr<PlacedFile> make_placed_file(std::string_view name) {
  std::string target(name);
  if (target.empty() || target.back() == '/') return nullptr;
  std::size_t slash = target.rfind('/');
  std::string temp =
      target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".vornik-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The document gets the permissions a newly created file gets, not the
  // owner-only ones of a temporary file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return std::make_unique<PosixPlacedFile>(fd, std::move(temp), std::move(target));
}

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
  bool close() override { return store_.error_.empty(); }

 private:
  SpillStore& store_;
};

class SpillSource : public ByteSource {
 public:
  explicit SpillSource(SpillStore& store) : store_(store) {
    if (store_.fd_ >= 0 && ::lseek(store_.fd_, 0, SEEK_SET) != 0) failed_ = true;
  }
  std::size_t read(char* buffer, std::size_t n) override {
    if (failed_) return 0;
    if (store_.fd_ < 0) {
      std::size_t take = std::min(n, store_.memory_.size() - at_);
      std::memcpy(buffer, store_.memory_.data() + at_, take);
      at_ += take;
      return take;
    }
    for (;;) {
      ssize_t got = ::read(store_.fd_, buffer, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR) continue;
      failed_ = true;
      return 0;
    }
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
  if (!error_.empty()) return false;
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
  fd_ = fd;
  bool ok = write_all(fd_, memory_.data(), memory_.size());
  std::string().swap(memory_);
  if (!ok) {
    error_ = std::string("the temporary file could not be written: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace vornik::platform
