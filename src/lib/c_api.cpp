// SPDX-License-Identifier: MIT
// The C interface: the C++ one, with its results copied into buffers the
// caller frees and no exception let out.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "vornik/vornik.h"
#include "vornik/vornik_c.h"

namespace {

// A copy of `text` in a buffer of malloc's, with a zero byte behind it.
char* copy_out(const std::string& text) {
  // One byte more than the text, so even an empty text asks malloc for a byte and null means only
  // that memory ran out. The buffer is the caller's, to be given back through vornik_free.
  char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
  if (buffer == nullptr) return nullptr;
  // Copied by size, not up to a zero byte: a text with zero bytes inside arrives whole, and its
  // length is the size handed out beside it.
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

// What a call gives back: its status, and what went wrong written into the
// caller's buffer, cut to fit.
struct Reply {
  // May be null, or error_size 0, when the caller wants the status alone; vornik_convert passes
  // both that way.
  char* error;
  std::size_t error_size;

  // Writes the text and returns the status unchanged, so that a caller can reply and return in one
  // statement. With an error_size of 8, "out of memory" is cut to "out of " and its zero byte.
  vornik_status fail(vornik_status status, std::string_view text) const {
    if (error != nullptr && error_size != 0) {
      // The test above keeps error_size - 1 from wrapping round at 0.
      std::size_t n = std::min(text.size(), error_size - 1);
      std::memcpy(error, text.data(), n);
      error[n] = '\0';
    }
    return status;
  }
  // Success writes an empty text, so a buffer used for several calls does not keep the message of
  // an earlier one.
  vornik_status done() const { return fail(VORNIK_DONE, ""); }
  vornik_status bad(std::string_view text) const { return fail(VORNIK_BAD_ARGUMENT, text); }
  // Written without allocating.
  vornik_status no_memory() const {
    return fail(VORNIK_NO_MEMORY, vornik_status_message(VORNIK_NO_MEMORY));
  }
  vornik_status failed(const vornik::ConvertResult& result) const {
    // The number is carried over as it is, so ConvertStatus and vornik_status must give each
    // outcome the same value.
    auto status = static_cast<vornik_status>(static_cast<int>(result.status));
    return fail(status, result.error.empty() ? vornik_status_message(status) : result.error);
  }
};

// True when the field at `offset`, of `size` bytes, lies within the
// caller's struct.
bool within(const vornik_options& options, std::size_t offset, std::size_t size) {
  // A field that struct_size cuts through counts as not given: one at offset 8 of 4 bytes needs a
  // struct_size of at least 12.
  return offset + size <= options.struct_size;
}

// The caller's options as the C++ interface takes them, reading only the
// fields within the caller's struct_size; false, the reply told, when they
// cannot be read.
bool read_options(const vornik_options* options, vornik::ConvertOptions& to, Reply& reply) {
  // No options at all: `to` keeps the defaults it was made with.
  if (options == nullptr) return true;
  if (options->struct_size == 0) {
    reply.bad("options->struct_size is 0: vornik_options_init sets it");
    return false;
  }
  // Fields of a later header that this library does not know must be zero.
  if (options->struct_size > sizeof(vornik_options)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(options);
    for (std::size_t i = sizeof(vornik_options); i < options->struct_size; ++i) {
      // Refused rather than ignored, or the caller would get a document made without the option it
      // set.
      if (bytes[i] != 0) {
        reply.bad("the options set a field that libvornik " VORNIK_VERSION_STRING
                  " does not know (byte " +
                  std::to_string(i) + " of " + std::to_string(options->struct_size) + ")");
        return false;
      }
    }
  }
// A macro, since offsetof needs the field's name. It must stand first in each condition: the &&
// then keeps a field beyond the caller's struct from being read.
#define VORNIK_GIVEN(field) \
  within(*options, offsetof(vornik_options, field), sizeof(options->field))
  if (VORNIK_GIVEN(modern)) to.modern = options->modern != 0;
  // The sense is turned round, so that a zeroed field leaves images on.
  if (VORNIK_GIVEN(no_images)) to.images = options->no_images == 0;
  if (VORNIK_GIVEN(charset) && options->charset != nullptr) to.charset = options->charset;
  if (VORNIK_GIVEN(images_from) && options->images_from != nullptr) {
    to.images_from = options->images_from;
  }
  // Here 0 means "not set" and keeps the default; it cannot ask for a limit of no bytes.
  if (VORNIK_GIVEN(max_image_bytes) && options->max_image_bytes != 0) {
    to.max_image_bytes = options->max_image_bytes;
  }
  // Unlike the fields where 0 keeps the default, a 0 here is a choice and sets Letter.
  if (VORNIK_GIVEN(paper)) {
    if (options->paper != 0 && options->paper != 1) {
      reply.bad("options->paper is " + std::to_string(options->paper) + ": 0 (Letter) or 1 (A4)");
      // The fields above are already copied by now, so after a false the caller must not use `to`.
      return false;
    }
    to.paper = options->paper == 1 ? vornik::ConvertOptions::Paper::a4
                                   : vornik::ConvertOptions::Paper::letter;
  }
  if (VORNIK_GIVEN(font) && options->font != nullptr) to.font = options->font;
  if (VORNIK_GIVEN(font_size) && options->font_size != 0) {
    // Written as a negated range, so that a value which compares false with both bounds, as a NaN
    // does, is refused too.
    if (!(options->font_size >= vornik::LEAST_FONT_POINTS &&
          options->font_size <= vornik::MOST_FONT_POINTS)) {
      reply.bad("options->font_size is out of range (1 to 200 points)");
      return false;
    }
    to.font_size = options->font_size;
  }
#undef VORNIK_GIVEN
  return true;
}

// The caller's read callback as a page source.
class CallbackSource : public vornik::PageSource {
 public:
  CallbackSource(vornik_read_fn read_page, void* user) : read_(read_page), user_(user) {}
  std::size_t read(char* buffer, std::size_t size) override {
    // Both ends are final: once the callback has told the end or failed, it is not called again.
    if (ended_ || failed_) return 0;
    std::ptrdiff_t n = read_(user_, buffer, size);
    // The sign is tested first, as a negative count cast to size_t would become a huge one.
    if (n < 0 || static_cast<std::size_t>(n) > size) {
      failed_ = true;
      if (n > 0) overran_ = true;
      // The same 0 as at the end of the page; only failed() tells the two apart.
      return 0;
    }
    ended_ = n == 0;
    return static_cast<std::size_t>(n);
  }
  bool failed() const override { return failed_; }
  // True when the callback gave more bytes than were asked for.
  bool overran() const { return overran_; }

 private:
  vornik_read_fn read_;
  void* user_;
  bool ended_ = false;
  bool failed_ = false;
  bool overran_ = false;
};

// The caller's write callback as a document sink.
class CallbackSink : public vornik::DocumentSink {
 public:
  CallbackSink(vornik_write_fn write_document, void* user) : write_(write_document), user_(user) {}
  bool write(const char* data, std::size_t size) override { return write_(user_, data, size) == 0; }

 private:
  vornik_write_fn write_;
  void* user_;
};

// Hands out the diagnostics of a conversion that is done.
vornik_status hand_out(const vornik::ConvertResult& result, char** diagnostics,
                       size_t* diagnostics_size, const Reply& reply) {
  // The caller wants no diagnostics, and diagnostics_size, which may be null here, is left alone.
  if (diagnostics == nullptr) return reply.done();
  char* lines = copy_out(result.diagnostics);
  // Neither output is written before the copy has succeeded.
  if (lines == nullptr) return reply.no_memory();
  *diagnostics = lines;
  *diagnostics_size = result.diagnostics.size();
  return reply.done();
}

// Runs a conversion call's body: what it throws comes back as a status with
// its text, never through the C caller's frames.
template <typename Body>
vornik_status guarded(const Reply& reply, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    // Must come before std::exception, its base class, which would otherwise catch it and report
    // VORNIK_FAILED.
    return reply.no_memory();
  } catch (const std::exception& e) {
    return reply.fail(VORNIK_FAILED, e.what());
  } catch (...) {
    return reply.fail(VORNIK_FAILED, vornik_status_message(VORNIK_FAILED));
  }
}

}  // namespace

extern "C" const char* vornik_status_message(vornik_status status) {
  switch (status) {
    case VORNIK_DONE: return "the document is whole";
    case VORNIK_READ_FAILED: return "the page could not be read";
    case VORNIK_WRITE_FAILED: return "the document could not be written";
    case VORNIK_SCRATCH_FAILED: return "no temporary file could hold the document's body";
    case VORNIK_NO_MEMORY: return "out of memory";
    case VORNIK_BAD_ARGUMENT: return "a bad argument";
    case VORNIK_FAILED: return "the conversion failed";
  }
  // Reached by a number outside the enum, which a C caller can pass.
  return "an unknown status";
}

extern "C" vornik_status vornik_convert_page(const char* page, size_t page_size,
                                             const vornik_options* options, char** document,
                                             size_t* document_size, char** diagnostics,
                                             size_t* diagnostics_size, char* error,
                                             size_t error_size) {
  Reply reply{error, error_size};
  // A null page of size 0 is let through as an empty page.
  if (page == nullptr && page_size != 0) return reply.bad("page is NULL, its size is not 0");
  if (document == nullptr || document_size == nullptr) {
    return reply.bad("document or document_size is NULL");
  }
  if (diagnostics != nullptr && diagnostics_size == nullptr) {
    return reply.bad("diagnostics_size is NULL");
  }
  return guarded(reply, [&] {
    vornik::ConvertOptions given;
    // read_options has already written the reason into the error buffer.
    if (!read_options(options, given, reply)) return VORNIK_BAD_ARGUMENT;
    vornik::ConvertResult result =
        vornik::convert(std::string_view(page == nullptr ? "" : page, page_size), given);
    if (result.status != vornik::ConvertStatus::done) return reply.failed(result);
    char* rtf = copy_out(result.document);
    if (rtf == nullptr) return reply.no_memory();
    vornik_status status = hand_out(result, diagnostics, diagnostics_size, reply);
    if (status != VORNIK_DONE) {
      // The caller gets both buffers or neither: the document is handed over only after the
      // diagnostics, so a failure there frees it here and leaves document and document_size
      // untouched.
      std::free(rtf);
      return status;
    }
    *document = rtf;
    *document_size = result.document.size();
    return status;
  });
}

extern "C" vornik_status vornik_convert(const char* page, size_t page_size,
                                        const vornik_options* options, char** document,
                                        size_t* document_size, char** diagnostics,
                                        size_t* diagnostics_size) {
  return vornik_convert_page(page, page_size, options, document, document_size, diagnostics,
                             diagnostics_size, nullptr, 0);
}

extern "C" vornik_status vornik_convert_stream(vornik_read_fn read_page, void* read_user,
                                               vornik_write_fn write_document, void* write_user,
                                               const vornik_options* options, char** diagnostics,
                                               size_t* diagnostics_size, char* error,
                                               size_t error_size) {
  Reply reply{error, error_size};
  if (read_page == nullptr || write_document == nullptr) {
    return reply.bad("read_page or write_document is NULL");
  }
  if (diagnostics != nullptr && diagnostics_size == nullptr) {
    return reply.bad("diagnostics_size is NULL");
  }
  return guarded(reply, [&] {
    vornik::ConvertOptions given;
    // Read before either callback is called, so bad options consume none of the page.
    if (!read_options(options, given, reply)) return VORNIK_BAD_ARGUMENT;
    CallbackSource source(read_page, read_user);
    CallbackSink sink(write_document, write_user);
    vornik::ConvertResult result = vornik::convert(source, sink, given);
    // Asked before the result's status, so that the caller hears of the callback's own mistake and
    // not the general text of a failed read.
    if (source.overran()) {
      return reply.fail(VORNIK_READ_FAILED, "the read callback gave more bytes than asked for");
    }
    if (result.status != vornik::ConvertStatus::done) return reply.failed(result);
    // The document has gone to write_document by now: VORNIK_NO_MEMORY from here means that the
    // diagnostics are missing, not the document.
    return hand_out(result, diagnostics, diagnostics_size, reply);
  });
}

extern "C" void vornik_free(void* buffer) {
  // The counterpart of copy_out's malloc; a null buffer is ignored.
  std::free(buffer);
}

extern "C" const char* vornik_version(void) {
  return vornik::version();
}
