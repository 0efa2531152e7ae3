// SPDX-License-Identifier: MIT
#include "lib/api.h"

#include <limits>
#include <memory>

#include "driver/stream.h"
#include "driver/version.h"
#include "platform/posix.h"

namespace vornik {
namespace api {
namespace {

// Presents a caller's PageSource as the byte source the stream reads. It keeps a reference, so the
// source must outlive the adapter.
class SourceAdapter : public platform::ByteSource {
 public:
  explicit SourceAdapter(PageSource& from) : from_(from) {}
  std::size_t read(char* buffer, std::size_t n) override {
    // Once the source has failed it is not read again: the call gives 0 bytes, and failed()
    // carries the reason for the stop.
    return from_.failed() ? 0 : from_.read(buffer, n);
  }
  bool failed() const override { return from_.failed(); }

 private:
  PageSource& from_;
};

class SinkAdapter : public platform::ByteSink {
 public:
  explicit SinkAdapter(DocumentSink& to) : to_(to) {}
  bool write(const char* data, std::size_t n) override { return to_.write(data, n); }
  // Nothing is passed on to the caller's sink, which stays under the caller's control.
  bool close() override { return true; }

 private:
  DocumentSink& to_;
};

class StringSink : public platform::ByteSink {
 public:
  explicit StringSink(std::string& to) : to_(to) {}
  bool write(const char* data, std::size_t n) override {
    to_.append(data, n);
    return true;
  }
  bool close() override { return true; }

 private:
  std::string& to_;
};

class StringSource : public PageSource {
 public:
  explicit StringSource(std::string_view page) : page_(page) {}
  std::size_t read(char* buffer, std::size_t size) override {
    // copy() takes at most size bytes, and the view then shrinks by as many: a page of 10 bytes
    // read through a buffer of 4 gives 4, 4, 2 and then 0.
    std::size_t n = page_.copy(buffer, size);
    page_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view page_;
};

class StringDocument : public DocumentSink {
 public:
  explicit StringDocument(std::string& to) : to_(to) {}
  bool write(const char* data, std::size_t size) override {
    to_.append(data, size);
    return true;
  }

 private:
  std::string& to_;
};

ConvertStatus status_of(StreamStatus status) {
  switch (status) {
    case StreamStatus::Done: return ConvertStatus::done;
    case StreamStatus::ReadFailed: return ConvertStatus::read_failed;
    case StreamStatus::BodyFailed: return ConvertStatus::scratch_failed;
    case StreamStatus::DocumentFailed: return ConvertStatus::write_failed;
    // The diagnostics go to memory, which does not refuse bytes.
    case StreamStatus::TraceFailed: return ConvertStatus::done;
  }
  return ConvertStatus::done;
}

}  // namespace

ConvertResult convert_with_limit(PageSource& source, DocumentSink& sink,
                                 const ConvertOptions& options, std::size_t memory_limit) {
  ConvertResult result;
  Options run;
  // Only the ConvertOptions part is overwritten; whatever else Options holds keeps its initial
  // value.
  static_cast<ConvertOptions&>(run) = options;
  auto fs = platform::make_posix_file_system();
  // Diagnostics go straight into the result, so those written before a failure are kept too.
  StringSink diagnostics(result.diagnostics);
  SinkAdapter document(sink);
  StreamJob job;
  job.fs = fs.get();
  job.options = &run;
  // The job owns this adapter, but its other pointers refer to locals of this function, which must
  // live until convert_stream returns.
  job.input = std::make_unique<SourceAdapter>(source);
  job.document = &document;
  job.trace = &diagnostics;
  job.framed = false;
  job.tuning.memory_limit = memory_limit;
  StreamOutcome outcome = convert_stream(job);
  result.status = status_of(outcome.status);
  // A failed trace counts as done, so its error text is not copied either.
  if (result.status != ConvertStatus::done) result.error = outcome.error;
  return result;
}

}  // namespace api

ConvertResult convert(std::string_view page, const ConvertOptions& options) {
  std::string document;
  api::StringSource source(page);
  api::StringDocument sink(document);
  // The document is held in memory whole anyway: so is its body.
  ConvertResult result =
      api::convert_with_limit(source, sink, options, std::numeric_limits<std::size_t>::max());
  // After a failure the partial text is dropped, and the caller gets the status, error and
  // diagnostics.
  if (result.status == ConvertStatus::done) result.document = std::move(document);
  return result;
}

// The document goes to the sink alone; result.document is not filled here.
ConvertResult convert(PageSource& source, DocumentSink& sink, const ConvertOptions& options) {
  return api::convert_with_limit(source, sink, options, platform::SPILL_LIMIT);
}

const char* version() {
  return VERSION.data();
}

}  // namespace vornik
