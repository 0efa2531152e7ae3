// The C interface: the C++ one, with its results copied into buffers the
// caller frees and no exception let out.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vornik/vornik.h"
#include "vornik/vornik_c.h"

namespace {

// A copy of `text` in a buffer of malloc's, with a zero byte behind it.
char* copy_out(const std::string& text) {
  char* buffer = static_cast<char*>(std::malloc(text.size() + 1));
  if (buffer == nullptr) return nullptr;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

// True when the field at `offset`, of `size` bytes, lies within the
// caller's struct.
bool within(const vornik_options& options, std::size_t offset, std::size_t size) {
  return offset + size <= options.struct_size;
}

// The caller's options as the C++ interface takes them, reading only the
// fields within the caller's struct_size; false when they cannot be read.
bool read_options(const vornik_options* options, vornik::ConvertOptions& to) {
  if (options == nullptr) return true;
  if (options->struct_size == 0) return false;
  // Fields of a later header that this library does not know must be zero.
  if (options->struct_size > sizeof(vornik_options)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(options);
    for (std::size_t i = sizeof(vornik_options); i < options->struct_size; ++i) {
      if (bytes[i] != 0) return false;
    }
  }
#define VORNIK_GIVEN(field) \
  within(*options, offsetof(vornik_options, field), sizeof(options->field))
  if (VORNIK_GIVEN(modern)) to.modern = options->modern != 0;
  if (VORNIK_GIVEN(no_images)) to.images = options->no_images == 0;
  if (VORNIK_GIVEN(charset) && options->charset != nullptr) to.charset = options->charset;
  if (VORNIK_GIVEN(images_from) && options->images_from != nullptr) {
    to.images_from = options->images_from;
  }
  if (VORNIK_GIVEN(max_image_bytes) && options->max_image_bytes != 0) {
    to.max_image_bytes = options->max_image_bytes;
  }
#undef VORNIK_GIVEN
  return true;
}

}  // namespace

extern "C" vornik_status vornik_convert(const char* page, size_t page_size,
                                        const vornik_options* options, char** document,
                                        size_t* document_size, char** diagnostics,
                                        size_t* diagnostics_size) {
  if ((page == nullptr && page_size != 0) || document == nullptr || document_size == nullptr ||
      (diagnostics != nullptr && diagnostics_size == nullptr)) {
    return VORNIK_BAD_ARGUMENT;
  }
  try {
    vornik::ConvertOptions given;
    if (!read_options(options, given)) return VORNIK_BAD_ARGUMENT;
    vornik::ConvertResult result =
        vornik::convert(std::string_view(page == nullptr ? "" : page, page_size), given);
    if (result.status != vornik::ConvertStatus::done) {
      return static_cast<vornik_status>(static_cast<int>(result.status));
    }
    char* rtf = copy_out(result.document);
    char* lines = diagnostics != nullptr ? copy_out(result.diagnostics) : nullptr;
    if (rtf == nullptr || (diagnostics != nullptr && lines == nullptr)) {
      std::free(rtf);
      std::free(lines);
      return VORNIK_NO_MEMORY;
    }
    *document = rtf;
    *document_size = result.document.size();
    if (diagnostics != nullptr) {
      *diagnostics = lines;
      *diagnostics_size = result.diagnostics.size();
    }
    return VORNIK_DONE;
  } catch (const std::bad_alloc&) {
    return VORNIK_NO_MEMORY;
  } catch (...) {
    return VORNIK_FAILED;
  }
}

extern "C" void vornik_free(void* buffer) {
  std::free(buffer);
}

extern "C" const char* vornik_version(void) {
  return vornik::version();
}
