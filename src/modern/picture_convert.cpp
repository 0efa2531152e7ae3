#include "modern/picture_convert.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

namespace vornik::modern {
namespace {

// The one end of every GIF.
constexpr char GIF_TRAILER = 0x3B;

struct ObjectRelease {
  void operator()(void* object) const { g_object_unref(object); }
};
using Loader = std::unique_ptr<GdkPixbufLoader, ObjectRelease>;

// Frees the error a call gave, if any, and tells whether there was one.
bool failed(GError*& error) {
  if (error == nullptr) return false;
  g_error_free(error);
  error = nullptr;
  return true;
}

gboolean append_png(const gchar* bytes, gsize count, GError**, gpointer data) {
  static_cast<std::string*>(data)->append(bytes, count);
  return TRUE;
}

bool within_limit(PixelSize size) {
  return std::uint64_t{size.width} * size.height <= MAX_CONVERTED_PIXELS;
}

}  // namespace

ConvertedPicture convert_to_png(PictureKind kind, std::string_view bytes) {
  using Outcome = ConvertedPicture::Outcome;
  ConvertedPicture result;
  // What the decoder is given: for a GIF, its first picture and a trailer.
  std::string_view ending;
  const char* loader_type = nullptr;
  if (kind == PictureKind::gif) {
    auto frame = gif_first_frame(bytes);
    if (!frame) return result;
    if (!within_limit(frame->size)) return {Outcome::too_large, {}, frame->size};
    bytes = bytes.substr(0, frame->length);
    ending = std::string_view(&GIF_TRAILER, 1);
    loader_type = "gif";
  } else if (kind == PictureKind::bmp) {
    auto size = bmp_size(bytes);
    if (!size) return result;
    if (!within_limit(*size)) return {Outcome::too_large, {}, *size};
    if (!bmp_pixels_inside(bytes)) return result;
    loader_type = "bmp";
  } else {
    return result;
  }

  GError* error = nullptr;
  Loader loader(gdk_pixbuf_loader_new_with_type(loader_type, &error));
  if (failed(error) || !loader) return result;
  bool written = true;
  for (std::string_view part : {bytes, ending}) {
    if (!written || part.empty()) continue;
    written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(part.data()),
                                      part.size(), &error) != FALSE;
    written = !failed(error) && written;
  }
  // Closed in any case, so that the loader lets go of what it holds.
  bool closed = gdk_pixbuf_loader_close(loader.get(), &error) != FALSE;
  closed = !failed(error) && closed;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!written || !closed || pixbuf == nullptr) return result;
  int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  if (width <= 0 || height <= 0) return result;

  std::string png;
  bool saved = gdk_pixbuf_save_to_callbackv(pixbuf, append_png, &png, "png", nullptr, nullptr,
                                            &error) != FALSE;
  if (failed(error) || !saved) return result;
  return {Outcome::converted, std::move(png),
          PixelSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}};
}

}  // namespace vornik::modern
