// What the conversion needs of the system it runs on: byte files, a text
// console and the command line. The conversion sees the system only through
// these interfaces; the program hands it the POSIX implementation
// (platform/posix.h), the tests an in-memory one (platform/memory.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vornik::platform {

// A file open for reading. read() fills up to n bytes and returns how many
// it gave: 0 at the end of the file. A read error is reported once through
// failed() and then reads as the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(char* buffer, std::size_t n) = 0;
  virtual bool failed() const = 0;
};

// A file open for writing. write() takes all n bytes or returns false;
// close() returns false when the data could not be stored.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const char* data, std::size_t n) = 0;
  virtual bool close() = 0;
};

// The identity of an existing file: two names that give the same identity
// name one file (links, another spelling, a file system that ignores case).
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading; nullptr when it cannot be opened.
  virtual std::unique_ptr<ByteSource> open_read(std::string_view name) = 0;
  // Creates the file empty, replacing one of that name; nullptr on failure.
  // With `no_follow`, a symbolic link standing under the name is replaced
  // itself instead of the file it points to.
  virtual std::unique_ptr<ByteSink> create(std::string_view name, bool no_follow = false) = 0;
  virtual bool erase(std::string_view name) = 0;
  // Moves a file to a new name, replacing a file of that name.
  virtual bool rename(std::string_view from, std::string_view to) = 0;
  // The identity of an existing file (links followed), or nothing.
  virtual std::optional<FileId> identity(std::string_view name) = 0;
  // The one name of an existing file or folder with every link, ".", ".."
  // and repeated "/" resolved, so that whether it lies inside a folder tree
  // can be told by comparing names; nothing when it does not exist or the
  // file system cannot tell (and then nothing may be read through it).
  // The empty name is the current folder.
  virtual std::optional<std::string> real_path(std::string_view name) {
    static_cast<void>(name);
    return std::nullopt;
  }
};

// The text console: an 80 by 25 text screen with a 16-colour palette.
// Texts are bytes of code page 1252; the console decides how to show them.
class Console {
 public:
  virtual ~Console() = default;
  virtual void clear() = 0;
  // A colour of the text palette; 128 added means blinking (135 is colour 7
  // blinking).
  virtual void colour(int code) = 0;
  // Column and row counted from 1.
  virtual void move_to(int column, int row) = 0;
  virtual void write(std::string_view text) = 0;
  virtual void write_line(std::string_view text) = 0;
  // Reads a line with echo into `line` (at most 255 bytes kept, without its
  // line end). Returns false when the console input has ended and no line
  // came.
  virtual bool read_line(std::string& line) = 0;
  // Reads one key without echo. Returns false when the input has ended.
  virtual bool read_key(char& key) = 0;
  // Shows everything written so far.
  virtual void flush() = 0;
};

}  // namespace vornik::platform
