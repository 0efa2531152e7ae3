// SPDX-License-Identifier: MIT
// The one conversion core of the file run, the filter and the library: the
// state of one conversion, made fresh for the reading the options choose,
// the body converted through that reading's door, and the document
// assembled from the prologue and the body.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "base/channels.h"
#include "classic/state.h"
#include "platform/byte_io.h"
#include "platform/platform.h"

namespace vornik {

class ConversionState {
 public:
  // The state of the classic reading (set by INIT), or the channels alone
  // for the modern one; the platform and the options are set here.
  ConversionState(platform::FileSystem* fs, platform::Console* console, const Options& options);
  ConversionState(const ConversionState&) = delete;
  ConversionState& operator=(const ConversionState&) = delete;

  // Where the caller opens the page (FIC1), the body (FIC2) and the trace
  // (FIC3) before convert_body.
  Channels& channels() { return classic_ ? static_cast<Channels&>(*classic_) : *modern_; }

  // Converts the whole page; `folder` is the page's folder as written
  // ("" for the current folder), nothing for a page that comes from no
  // file (no picture is then read from disk but from --images-from).
  // Returns what writes the prologue.
  Prologue convert_body(std::optional<std::string_view> folder);

 private:
  std::optional<Conversion> classic_;
  std::optional<Channels> modern_;
};

enum class Assembly {
  Done,
  // The body could not be read back.
  BodyUnreadable,
  // The document could not be written.
  DocumentFailed,
};

// Writes the prologue, then the body read back from `body`, into
// `document`, which stays open.
Assembly assemble(const Prologue& prologue, std::unique_ptr<platform::ByteSource> body,
                  platform::Writer& document, std::size_t buffer_size);

}  // namespace vornik
