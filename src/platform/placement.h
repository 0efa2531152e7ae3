// SPDX-License-Identifier: MIT
// Files that a run writes under temporary names of their own, beside the
// names they are for, and puts in place under those names only once they
// are complete. Until then whatever stands under a final name (an earlier
// document, a link, and the file it points to) is left as it was; a run
// that fails or is stopped leaves nothing of itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vornik {

// One file written beside its final name.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // A file that was not put in place is erased.
  ~PendingFile() { discard(); }

  // Creates the file, empty, in the directory of `final_name`; its sink,
  // or nullptr when it cannot be created. With `in_place_allowed`, a
  // device, a FIFO or a socket under `final_name` is written into where it
  // stands instead (platform::FileSystem::open_in_place): it is never
  // replaced, and placing the file is then nothing more to do.
  std::unique_ptr<platform::ByteSink> create(platform::FileSystem& fs, std::string_view final_name,
                                             bool in_place_allowed = false);
  bool exists() const { return fs_ != nullptr; }
  // The file is being written where it stands, into a device or a FIFO.
  bool in_place() const { return in_place_; }
  // The name it is written under, and the name it is for.
  const std::string& name() const { return name_; }
  const std::string& final_name() const { return final_name_; }
  // Moves the file to its final name in one step, replacing what stands
  // there. False when it cannot; the file then stays until discarded.
  bool place();
  // Erases the file, unless it was put in place.
  void discard();

 private:
  platform::FileSystem* fs_ = nullptr;
  std::string name_;
  std::string final_name_;
  bool in_place_ = false;
};

// A file written beside its final name through a sink of its own, and
// whether it will replace what stands under that name.
struct NamedOutput {
  PendingFile file;
  std::unique_ptr<platform::ByteSink> sink;
  bool replaces = false;

  // Creates the file beside `final_name` (or opens a device, a FIFO or a
  // socket under that name to be written in place); false when it cannot.
  bool create(platform::FileSystem& fs, std::string_view final_name);
  // Closes the sink of the complete file. One that replaces another is on
  // the disk before it takes the other's name, so that even a power cut
  // leaves one of the two whole; a new name needs no such care: nothing is
  // lost without it. False when the file could not be stored.
  bool finish();
};

// True when the names `a` and `b` are one file: the same name, or two names
// of one existing file (another spelling, a hard link, a symbolic link). A
// device, a FIFO or a socket is never one file with another: writing both
// into it replaces nothing.
bool same_file(platform::FileSystem& fs, std::string_view a, std::string_view b);

// The operation that failed and the file it failed on.
struct PlacementFailure {
  std::string operation;
  std::string file;
};

// Puts the trace and then the document in place. The earlier trace is kept
// under a second name until the document is in place and put back when
// the document cannot be, so that a failure leaves both earlier files as
// they were.
std::optional<PlacementFailure> place_document_and_trace(platform::FileSystem& fs,
                                                         PendingFile& document, PendingFile& trace);

}  // namespace vornik
