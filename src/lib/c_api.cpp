// The C interface: the C++ one, with its results copied into buffers the
// caller frees and no exception let out.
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
    if (options != nullptr) {
      given.modern = options->modern != 0;
      given.images = options->no_images == 0;
      if (options->charset != nullptr) given.charset = options->charset;
      if (options->images_from != nullptr) given.images_from = options->images_from;
      if (options->max_image_bytes != 0) given.max_image_bytes = options->max_image_bytes;
    }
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
