// SPDX-License-Identifier: MIT
#include "driver/core.h"

#include <utility>

#include "classic/reading.h"
#include "modern/convert.h"

namespace vornik {

// Holds the two halves of a conversion. The constructor fills exactly one of the two optionals,
// and channels and convert_body choose by which is set. It keeps the addresses of its arguments,
// options included, so they must outlive the state.
ConversionState::ConversionState(platform::FileSystem* fs, platform::Console* console,
                                 const Options& options) {
  Channels* c = nullptr;
  if (options.modern) {
    c = &modern_.emplace();
  } else {
    INIT(classic_.emplace());
    c = &*classic_;
  }
  c->fs = fs;
  c->console = console;
  c->options = &options;
}

Prologue ConversionState::convert_body(std::optional<std::string_view> folder) {
  if (classic_) return convert_classic(*classic_);
  return modern::convert_body(modern::Context{*modern_, folder, {}});
}

Assembly assemble(const Prologue& prologue, std::unique_ptr<platform::ByteSource> body,
                  platform::Writer& document, std::size_t buffer_size) {
  prologue(document);
  platform::Reader in;
  in.open(std::move(body), buffer_size);
  for (std::string_view block = in.next_block(); !block.empty() && !document.failed();
       block = in.next_block()) {
    document.write(block);
  }
  // An empty block means the end or a failure, so the reader is asked which. An unreadable body is
  // reported even if writing failed too.
  bool read_back = !in.failed();
  in.close();
  if (!read_back) return Assembly::BodyUnreadable;
  return document.failed() ? Assembly::DocumentFailed : Assembly::Done;
}

}  // namespace vornik
