// SPDX-License-Identifier: MIT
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

#include "platform/limits.h"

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
// close() returns false when the data could not be stored. sync() makes
// what was written so far durable (it survives a power cut) and returns
// false when it cannot.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const char* data, std::size_t n) = 0;
  virtual bool close() = 0;
  virtual bool sync() { return true; }
};

// What stands under a name, a symbolic link not followed: a link counts as
// a file whatever it points to, and so does anything else that is not a
// directory.
enum class Entry { None, File, Directory };

// A file created new under a temporary name of the program's own.
struct TemporaryFile {
  std::unique_ptr<ByteSink> sink;  // nullptr when it could not be created
  std::string name;
};

// The identity of an existing file: two names that give the same identity
// name one file (links, another spelling, a file system that ignores case).
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// A file opened for reading only if it is a regular one.
struct RegularFile {
  enum class Outcome {
    opened,       // `source` reads it; `size` is its size when it was opened
    not_regular,  // a FIFO or a device: nothing of it was read
    failed,       // no such file, a directory, or it cannot be opened (a socket)
  };
  Outcome outcome = Outcome::failed;
  std::unique_ptr<ByteSource> source;
  std::uint64_t size = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading; nullptr when it cannot be opened
  // (a directory cannot).
  virtual std::unique_ptr<ByteSource> open_read(std::string_view name) = 0;
  // Why the last open_read, create_temporary or make_folder that failed
  // failed, as the system words it ("No such file or directory"); empty
  // when the file system cannot tell.
  virtual std::string last_error() const { return {}; }
  // Creates the folder `name` (its parent must exist); true when it was
  // created or a folder already stands there.
  virtual bool make_folder(std::string_view name) {
    static_cast<void>(name);
    return false;
  }
  // Opens an existing regular file for reading, for a name the user did
  // not give (a page's picture): what it is is told from the opened file
  // itself, so no other file can take the name between the look and the
  // read, and the opening never waits (for a FIFO's writer, a device).
  virtual RegularFile open_regular(std::string_view name) = 0;
  // Creates the file empty, replacing one of that name; nullptr on failure.
  // With `no_follow`, a symbolic link standing under the name is replaced
  // itself instead of the file it points to.
  virtual std::unique_ptr<ByteSink> create(std::string_view name, bool no_follow = false) = 0;
  virtual bool erase(std::string_view name) = 0;
  // Moves a file to a new name in one step, replacing whatever file or
  // link stood under that name (a link's target is left alone).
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
  virtual Entry entry(std::string_view name) = 0;
  // Creates a new empty file in the directory of `beside` (its part up to
  // the last separator), under a name no other file has and no other run
  // can take: created exclusively, never through a link, and named so
  // that it is plainly the program's. Until erase() or rename() takes it
  // away, the program removes it when a signal stops it.
  virtual TemporaryFile create_temporary(std::string_view beside) = 0;
  // Gives the file under `name` a second, temporary name beside it, as
  // create_temporary() names its files: the very file, not a copy (a link
  // gets the second name itself), kept safe there while another file takes
  // `name`. Until erase() or rename() takes the second name away, a signal
  // that stops the program puts the file back under `name`. Returns the
  // second name, empty on failure.
  virtual std::string second_name(std::string_view name) = 0;
  // What stands under `name`, links followed, when it is neither a regular
  // file nor a folder: a device, a FIFO or a socket. Nothing can be put in
  // such a file's place without breaking what it is (a device that every
  // later run writes into), so it is written into where it stands: the
  // sink of the file opened for writing, neither created nor emptied
  // (nullptr when it cannot be opened). `special` is false, and nothing is
  // opened, for a regular file, a folder or a name that does not exist.
  struct InPlace {
    bool special = false;
    std::unique_ptr<ByteSink> sink;
  };
  virtual InPlace open_in_place(std::string_view name) {
    static_cast<void>(name);
    return {};
  }
  // True when `name`, links followed, is such a file.
  virtual bool special(std::string_view name) {
    static_cast<void>(name);
    return false;
  }
};

// The text console: an 80 by 25 text screen with a 16-colour palette.
// Texts are bytes of code page 1252; the console decides how to show them.
class Console {
 public:
  // The most bytes of a line that read_line keeps (platform/limits.h).
  static constexpr std::size_t LINE_KEPT = CONSOLE_LINE_KEPT;

  virtual ~Console() = default;
  virtual void clear() = 0;
  // A colour of the text palette; 128 added means blinking (135 is colour 7
  // blinking).
  virtual void colour(int code) = 0;
  // Column and row counted from 1.
  virtual void move_to(int column, int row) = 0;
  virtual void write(std::string_view text) = 0;
  virtual void write_line(std::string_view text) = 0;
  // A file name, as the user typed or gave it: on a UTF-8 terminal it is
  // shown as the UTF-8 it is, where write() shows text from the page as
  // code page 1252. Control characters are shown as write() shows them.
  virtual void write_name(std::string_view name) { write(name); }
  // Reads a line with echo into `line` (at most LINE_KEPT bytes kept,
  // without its line end). Returns false when the console input has ended
  // and no line came.
  virtual bool read_line(std::string& line) = 0;
  // Reads one key without echo. A key that sends several bytes (an arrow,
  // a function key, a letter of several bytes) is one key: `key` is its
  // first byte and the rest is taken with it. Returns false when the input
  // has ended.
  virtual bool read_key(char& key) = 0;
  // Shows everything written so far.
  virtual void flush() = 0;
  // True when the answers come from a person at a terminal, false when they
  // come from a pipe, a file or a script.
  virtual bool typed_at_terminal() const { return false; }
};

}  // namespace vornik::platform
