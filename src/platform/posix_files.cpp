// SPDX-License-Identifier: MIT
// Files on a POSIX system: read and written through descriptors, with
// temporary files named beside their final ones and known to the signal
// handler while they exist.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/posix.h"
#include "platform/signals.h"

namespace vornik::platform {
namespace {

std::string c_name(std::string_view name) {
  return std::string(name);
}

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  ~FdSource() override { ::close(fd_); }
  std::size_t read(char* buffer, std::size_t n) override {
    if (failed_) return 0;
    return read_descriptor(fd_, buffer, n, failed_);
  }
  bool failed() const override { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

class FdSink : public ByteSink {
 public:
  // `durable`: sync() makes what was written survive a power cut; a device
  // or a FIFO has nothing to make durable, and its sync() only says yes.
  explicit FdSink(int fd, bool durable = true) : fd_(fd), durable_(durable) {}
  ~FdSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool write(const char* data, std::size_t n) override {
    while (n != 0) {
      ssize_t done = ::write(fd_, data, n);
      if (done < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += done;
      n -= static_cast<std::size_t>(done);
    }
    return true;
  }
  bool close() override {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  bool sync() override { return fd_ >= 0 && (!durable_ || ::fsync(fd_) == 0); }

 private:
  int fd_;
  bool durable_;
};

// A device, a FIFO or a socket.
bool is_special(mode_t mode) {
  return !S_ISREG(mode) && !S_ISDIR(mode);
}

// The directory part of a name, up to and including its last separator.
std::string directory_of(std::string_view name) {
  std::size_t cut = name.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1));
}

// A name of the program's own in `directory` that no file is likely to
// have: ".vornik-", twelve random letters and digits, ".tmp". `attempt`
// counts the names already tried.
std::string temporary_name(const std::string& directory, int attempt) {
  constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[12];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without the system's randomness, the clock and the process make the
    // name; exclusive creation still keeps another file's name from being
    // taken.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    auto seed = static_cast<unsigned long long>(now.tv_sec) * 1000000007ULL +
                static_cast<unsigned long long>(now.tv_nsec) +
                static_cast<unsigned long long>(::getpid()) * 7919ULL +
                static_cast<unsigned>(attempt);
    for (unsigned char& r : random) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      r = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string name = directory + ".vornik-";
  for (unsigned char r : random) name += LETTERS[r % (sizeof LETTERS - 1)];
  name += ".tmp";
  return name;
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> open_read(std::string_view name) override {
    std::string path = c_name(name);
    if (path.empty()) return failed_with(ENOENT), nullptr;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed_with(errno), nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      failed_with(S_ISDIR(st.st_mode) ? EISDIR : errno);
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<FdSource>(fd);
  }

  std::string last_error() const override { return last_error_; }

  bool make_folder(std::string_view name) override {
    std::string path = c_name(name);
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    failed_with(error == EEXIST ? ENOTDIR : error);
    return false;
  }

  RegularFile open_regular(std::string_view name) override {
    std::string path = c_name(name);
    if (path.empty()) return {};
    // Without O_NONBLOCK, opening a FIFO waits for a writer; O_NOCTTY
    // keeps a terminal from becoming the process's own.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      return {};
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return {RegularFile::Outcome::not_regular, nullptr, 0};
    }
    // Reads of a regular file do not look at O_NONBLOCK; it is taken off
    // all the same, as the file is read as any other.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      ::close(fd);
      return {};
    }
    return {RegularFile::Outcome::opened, std::make_unique<FdSource>(fd),
            static_cast<std::uint64_t>(st.st_size)};
  }

  std::unique_ptr<ByteSink> create(std::string_view name, bool no_follow) override {
    std::string path = c_name(name);
    if (path.empty()) return nullptr;
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (no_follow) {
      // A symbolic link under the name is removed, so that the new file
      // takes its place and the link's target is left alone.
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
      flags |= O_NOFOLLOW;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    return std::make_unique<FdSink>(fd);
  }

  bool erase(std::string_view name) override {
    std::string path = c_name(name);
    bool ok = ::unlink(path.c_str()) == 0;
    forget_temporary(path);
    return ok;
  }

  bool rename(std::string_view from, std::string_view to) override {
    std::string a = c_name(from), b = c_name(to);
    // The new file takes the permissions of the file it replaces.
    struct stat st {};
    if (::lstat(b.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(a.c_str(), st.st_mode & 07777);
    if (::rename(a.c_str(), b.c_str()) != 0) return false;
    forget_temporary(a);
    return true;
  }

  std::optional<FileId> identity(std::string_view name) override {
    struct stat st {};
    std::string path = c_name(name);
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  }

  std::optional<std::string> real_path(std::string_view name) override {
    // A name with a NUL byte would be cut there by the system.
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string path = name.empty() ? std::string(".") : c_name(name);
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
  }

  Entry entry(std::string_view name) override {
    struct stat st {};
    std::string path = c_name(name);
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return Entry::None;
    return S_ISDIR(st.st_mode) ? Entry::Directory : Entry::File;
  }

  TemporaryFile create_temporary(std::string_view beside) override {
    std::string directory = directory_of(beside);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = temporary_name(directory, attempt);
      int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        failed_with(errno);
        break;
      }
      // Registered once it is surely ours, so that a signal never removes
      // a file of another run that happened to have the name.
      if (register_temporary(name)) return {std::make_unique<FdSink>(fd), name};
      ::close(fd);
      ::unlink(name.c_str());
      break;
    }
    return {nullptr, {}};
  }

  InPlace open_in_place(std::string_view name) override {
    if (!special(name)) return {};
    std::string path = c_name(name);
    // Neither created nor emptied, and never made the controlling terminal.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {true, nullptr};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !is_special(st.st_mode)) {
      // It changed between the look and the opening: not written into.
      ::close(fd);
      return {true, nullptr};
    }
    return {true, std::make_unique<FdSink>(fd, false)};
  }

  bool special(std::string_view name) override {
    struct stat st {};
    std::string path = c_name(name);
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && is_special(st.st_mode);
  }

  std::string second_name(std::string_view name) override {
    std::string path = c_name(name);
    std::string directory = directory_of(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string alias = temporary_name(directory, attempt);
      if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, alias.c_str(), 0) != 0) {
        if (errno == EEXIST) continue;
        break;
      }
      if (register_temporary(alias, path)) return alias;
      ::unlink(alias.c_str());
      break;
    }
    return {};
  }

 private:
  void failed_with(int error) { last_error_ = std::strerror(error); }

  std::string last_error_;
};

}  // namespace

std::size_t read_descriptor(int fd, char* buffer, std::size_t n, bool& failed) {
  for (;;) {
    ssize_t got = ::read(fd, buffer, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    failed = true;
    return 0;
  }
}

std::unique_ptr<FileSystem> make_posix_file_system() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace vornik::platform
