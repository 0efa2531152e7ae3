// SPDX-License-Identifier: MIT
#include "platform/placement.h"

namespace vornik {

// Writes a file under a temporary name and renames it to its final one, or writes straight into a
// device. While fs_ is set, a temporary file is pending and discard() erases it; place() clears it
// on success. For a NamedOutput, finish() belongs before place(). place_document_and_trace()
// places two files and undoes the first when the second fails.
std::unique_ptr<platform::ByteSink> PendingFile::create(platform::FileSystem& fs,
                                                        std::string_view final_name,
                                                        bool in_place_allowed) {
  discard();
  in_place_ = false;
  if (in_place_allowed) {
    platform::FileSystem::InPlace device = fs.open_in_place(final_name);
    if (device.special) {
      if (!device.sink) return nullptr;
      in_place_ = true;
      name_ = std::string(final_name);
      final_name_ = std::string(final_name);
      return std::move(device.sink);
    }
  }
  platform::TemporaryFile file = fs.create_temporary(final_name);
  if (!file.sink) return nullptr;
  fs_ = &fs;
  name_ = std::move(file.name);
  final_name_ = std::string(final_name);
  return std::move(file.sink);
}

bool PendingFile::place() {
  if (in_place_) return true;
  if (fs_ == nullptr || !fs_->rename(name_, final_name_)) return false;
  fs_ = nullptr;
  return true;
}

void PendingFile::discard() {
  if (fs_ != nullptr) fs_->erase(name_);
  fs_ = nullptr;
}

bool NamedOutput::create(platform::FileSystem& fs, std::string_view final_name) {
  sink = file.create(fs, final_name, true);
  // Asked after create(), which settles whether the file is written in place.
  replaces = !file.in_place() && fs.entry(final_name) != platform::Entry::None;
  return sink != nullptr;
}

bool NamedOutput::finish() {
  bool ok = !replaces || sink->sync();
  // close() stands first so that it runs even when sync() failed.
  return sink->close() && ok;
}

bool same_file(platform::FileSystem& fs, std::string_view a, std::string_view b) {
  if (fs.special(a) || fs.special(b)) return false;
  // Equal names count as one file even when nothing exists under them yet, where identity() would
  // give nothing.
  if (a == b) return true;
  auto id_a = fs.identity(a);
  auto id_b = fs.identity(b);
  return id_a && id_b && *id_a == *id_b;
}

std::optional<PlacementFailure> place_document_and_trace(platform::FileSystem& fs,
                                                         PendingFile& document,
                                                         PendingFile& trace) {
  const std::string trace_name = trace.final_name();
  // Without a second name (a file system without hard links) the earlier
  // trace cannot be put back; the document is still kept safe.
  std::string kept;
  // Has to be asked before trace.place(), after which the new trace itself would stand under this
  // name.
  bool had_trace = !trace.in_place() && fs.entry(trace_name) == platform::Entry::File;
  if (had_trace) kept = fs.second_name(trace_name);
  if (!trace.place()) {
    if (!kept.empty()) fs.erase(kept);
    return PlacementFailure{"put the new file in place under", trace_name};
  }
  if (!document.place()) {
    if (!kept.empty()) {
      // The rename puts the earlier trace back over the new one; where there was none, the new
      // trace is erased instead.
      fs.rename(kept, trace_name);
    } else if (!had_trace && !trace.in_place()) {
      fs.erase(trace_name);
    }
    return PlacementFailure{"put the new file in place under", document.final_name()};
  }
  if (!kept.empty()) fs.erase(kept);
  return std::nullopt;
}

}  // namespace vornik
