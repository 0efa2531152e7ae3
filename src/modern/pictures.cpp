// SPDX-License-Identifier: MIT
#include "modern/pictures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "modern/base64.h"
#include "modern/picture_convert.h"
#include "modern/picture_files.h"

namespace vornik::modern {
namespace {

// Bytes of a picture read at a time, and picture bytes to a line of hex.
constexpr std::size_t PICTURE_BLOCK = 16 * 1024;
constexpr std::size_t BYTES_PER_LINE = 64;

// Picture bytes as hex digits, 128 to a line, handed to `emit` a block at
// a time.
class HexWriter {
 public:
  explicit HexWriter(const std::function<void(std::string_view)>& emit) : emit_(emit) {}
  void write(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    for (char ch : bytes) {
      auto byte = static_cast<unsigned char>(ch);
      buffer_[used_++] = DIGITS[byte >> 4];
      buffer_[used_++] = DIGITS[byte & 0xF];
      if (++on_line_ == BYTES_PER_LINE) {
        buffer_[used_++] = '\r';
        buffer_[used_++] = '\n';
        on_line_ = 0;
      }
      if (buffer_.size() - used_ < 4) flush();
    }
  }
  void flush() {
    if (used_ != 0) emit_(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

 private:
  const std::function<void(std::string_view)>& emit_;
  std::array<char, 2 * PICTURE_BLOCK + 2 * (PICTURE_BLOCK / BYTES_PER_LINE) + 4> buffer_{};
  std::size_t used_ = 0;
  std::size_t on_line_ = 0;
};

std::string number_text(std::uint64_t n) {
  char digits[24];
  std::size_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return std::string(digits + at, sizeof digits - at);
}

// The opening of the picture group, up to its first hex digit.
std::string group_start(PictureKind kind, PixelSize pixels, const PictureRequest& request) {
  PictureGoal goal =
      picture_goal(pixels, request.width_px, request.height_px, request.text_width_twips);
  std::string start = kind == PictureKind::jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
  start += "\\picw" + number_text(pixels.width) + "\\pich" + number_text(pixels.height);
  start += "\\picwgoal" + number_text(static_cast<std::uint64_t>(goal.width));
  start += "\\pichgoal" + number_text(static_cast<std::uint64_t>(goal.height));
  start += "\r\n";
  return start;
}

// The bytes a group takes in the document: its opening, two hex digits a
// picture byte, a line end after each line of them, the closing brace.
std::uint64_t group_bytes(std::size_t start, std::uint64_t picture_bytes) {
  return start + 2 * picture_bytes + 2 * (picture_bytes / BYTES_PER_LINE) + 1;
}

// The src as a diagnostic shows it.
std::string shown_name(std::string_view src) {
  std::size_t cut = MAX_SHOWN_NAME;
  bool is_data = src.size() >= 5 && (src[0] | 0x20) == 'd' && (src[1] | 0x20) == 'a' &&
                 (src[2] | 0x20) == 't' && (src[3] | 0x20) == 'a' && src[4] == ':';
  if (is_data) {
    std::size_t comma = src.find(',');
    if (comma != std::string_view::npos && comma + 1 < cut) cut = comma + 1;
  }
  std::string name;
  if (src.size() > cut) {
    // Not inside a UTF-8 sequence: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(src[cut]) & 0xC0) == 0x80) --cut;
    name.assign(src.substr(0, cut));
    name += "...";
  } else {
    name.assign(src);
  }
  for (char& ch : name) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  }
  return name;
}

PictureResult refused(std::string_view why, std::string_view src) {
  return {false, std::string(why) + " : " + shown_name(src)};
}

constexpr std::string_view MISSING = "image absente";
constexpr std::string_view REMOTE = "image distante non lue";
constexpr std::string_view OTHER_KIND = "image d'un type non pris en charge";
constexpr std::string_view OUTSIDE = "image hors du dossier de la page";
constexpr std::string_view NO_FOLDER = "image d'une page sans dossier non lue";
constexpr std::string_view UNREADABLE = "image illisible";
constexpr std::string_view SPECIAL =
    "image d'un fichier sp\xc3\xa9"
    "cial non lue";
constexpr std::string_view TOO_LARGE = "image trop grande pour la convertir";
constexpr std::string_view TOO_LARGE_TO_EMBED = "image trop grande pour l'inclure";
constexpr std::string_view PARTLY_READ = "image lue en partie";

// PNG and JPEG go in as they are, but a reader decodes them whole to lay
// them out: they are held to MAX_EMBEDDED_PIXELS.
bool within_pixel_limit(PixelSize pixels) {
  return std::uint64_t{pixels.width} * pixels.height <= MAX_EMBEDDED_PIXELS;
}

// Where the groups go, and how much of the document the pictures may take.
struct Output {
  const std::function<void(std::string_view)>& emit;
  PictureBudget& budget;
  std::uint64_t limit;

  // True when a group of `bytes` still fits beside the groups written
  // before it; it is then counted as written.
  bool take(std::uint64_t bytes) {
    if (budget.written > limit || bytes > limit - budget.written) return false;
    budget.written += bytes;
    return true;
  }
  // A picture that would take the document past the limit: told the first
  // time only.
  PictureResult left_out(std::string_view src) {
    if (budget.told) return {};
    budget.told = true;
    return {false, "images au-del\xc3\xa0 de " + number_text(limit) +
                       " octets laiss\xc3\xa9"
                       "es de c\xc3\xb4t\xc3\xa9 : " +
                       shown_name(src)};
  }
};

// Reads up to `want` bytes, fewer only at the end of the file or on an error.
std::size_t read_fully(platform::ByteSource& source, char* into, std::size_t want) {
  std::size_t got = 0;
  while (got < want) {
    std::size_t n = source.read(into + got, want - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// Writes a group counted as `counted` picture bytes (at least those of
// `bytes`) that holds `bytes`: fewer than counted when a file was shorter
// than when it was opened, and `partly` when reading it failed midway.
PictureResult write_group(Output& out, PictureKind kind, PixelSize pixels,
                          const PictureRequest& request, std::string_view bytes,
                          std::uint64_t counted, bool partly) {
  std::string start = group_start(kind, pixels, request);
  if (!out.take(group_bytes(start.size(), counted))) return out.left_out(request.src);
  out.emit(start);
  HexWriter hex(out.emit);
  for (std::size_t at = 0; at < bytes.size(); at += PICTURE_BLOCK) {
    hex.write(bytes.substr(at, PICTURE_BLOCK));
    hex.flush();
  }
  out.emit("}");
  if (partly) return {true, std::string(PARTLY_READ) + " : " + shown_name(request.src)};
  return {true, {}};
}

// Writes a picture held whole: the bytes of a data: address or a converted
// picture.
PictureResult write_held(Output& out, PictureKind kind, PixelSize pixels,
                         const PictureRequest& request, std::string_view bytes) {
  return write_group(out, kind, pixels, request, bytes, bytes.size(), false);
}

// What a file gave the document, from the cache: written, or refused for
// the same reason, as a new reading of the same bytes would.
PictureResult write_cached(Output& out, const PictureRequest& request,
                           const CachedPicture& cached) {
  if (!cached.refusal.empty()) return refused(cached.refusal, request.src);
  return write_held(out, cached.kind, cached.pixels, request, cached.bytes);
}

// What a picture held whole becomes: refused, or its bytes, converted to
// PNG when it is a GIF or a BMP (then held in `converted`).
struct Prepared {
  std::string_view refusal;
  PictureKind kind = PictureKind::other;
  PixelSize pixels;
  std::string_view bytes;
  std::string converted;
};

Prepared prepare_from_bytes(std::string_view bytes) {
  Prepared prepared;
  PictureKind kind = sniff_kind(bytes);
  std::optional<PixelSize> pixels;
  switch (kind) {
    case PictureKind::png: pixels = png_size(bytes); break;
    case PictureKind::jpeg: pixels = jpeg_size(bytes); break;
    case PictureKind::gif:
    case PictureKind::bmp: {
      ConvertedPicture converted = convert_to_png(kind, bytes);
      if (converted.outcome == ConvertedPicture::Outcome::too_large) {
        prepared.refusal = TOO_LARGE;
      } else if (converted.outcome != ConvertedPicture::Outcome::converted) {
        prepared.refusal = UNREADABLE;
      } else {
        prepared.kind = PictureKind::png;
        prepared.pixels = converted.size;
        prepared.converted = std::move(converted.png);
        prepared.bytes = prepared.converted;
      }
      return prepared;
    }
    case PictureKind::other: prepared.refusal = OTHER_KIND; return prepared;
  }
  if (!pixels) {
    prepared.refusal = UNREADABLE;
  } else if (!within_pixel_limit(*pixels)) {
    prepared.refusal = TOO_LARGE_TO_EMBED;
  } else {
    prepared.kind = kind;
    prepared.pixels = *pixels;
    prepared.bytes = bytes;
  }
  return prepared;
}

PictureResult write_prepared(Output& out, const PictureRequest& request, const Prepared& prepared) {
  if (!prepared.refusal.empty()) return refused(prepared.refusal, request.src);
  return write_held(out, prepared.kind, prepared.pixels, request, prepared.bytes);
}

// Embeds a picture held whole, converting it when it is a GIF or a BMP.
PictureResult write_from_bytes(Output& out, const PictureRequest& request, std::string_view bytes) {
  return write_prepared(out, request, prepare_from_bytes(bytes));
}

// The bytes a data: address holds (what follows "data:"): its body
// %-decoded, then read as base64 when the part before the comma ends with
// ";base64". Nothing when there is no comma or the base64 is not valid.
std::optional<std::string> data_bytes(std::string_view after_scheme) {
  std::size_t comma = after_scheme.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view type = after_scheme.substr(0, comma);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  bool base64 = false;
  if (type.size() >= 7) {
    std::string_view tail = type.substr(type.size() - 7);
    base64 = tail[0] == ';';
    std::string_view word = "base64";
    for (std::size_t i = 0; base64 && i < word.size(); ++i) {
      base64 = (tail[i + 1] | 0x20) == word[i];
    }
  }
  std::string body = percent_decoded(after_scheme.substr(comma + 1));
  if (!base64) return body;
  return decode_base64(body);
}

// Where what a file gave is kept for the document's later references to
// it: under its real name, with its identity. A file without one (it
// vanished meanwhile) is not kept.
struct Keeping {
  PictureCache& cache;
  const std::string& name;
  std::optional<platform::FileId> id;

  // Whether `bytes` more picture bytes may be kept.
  bool room_for(std::uint64_t bytes) const {
    return id.has_value() && bytes <= MAX_CACHED_PICTURE_BYTES - cache.held;
  }
  // Keeps the picture (or the reason it is refused, with no bytes), unless
  // its bytes have no room.
  const CachedPicture* keep(std::string_view refusal, PictureKind kind, PixelSize pixels,
                            std::string bytes) {
    if (!room_for(bytes.size())) return nullptr;
    cache.held += bytes.size();
    auto [at, added] = cache.files.try_emplace(name);
    if (!added) cache.held -= at->second.bytes.size();
    at->second.id = *id;
    at->second.refusal = refusal;
    at->second.kind = kind;
    at->second.pixels = pixels;
    at->second.bytes = std::move(bytes);
    return &at->second;
  }
  PictureResult refuse(std::string_view why, std::string_view src) {
    keep(why, PictureKind::other, {}, {});
    return refused(why, src);
  }
};

// Streams a PNG or JPEG file of `size` bytes into the document, `head`
// being the bytes already read from `source`: no more than `size` bytes
// are read, however the file grows meanwhile. A file the cache has room
// for is read whole first and kept.
PictureResult stream_file(Output& out, const PictureRequest& request, PictureKind kind,
                          PixelSize pixels, platform::ByteSource& source, std::string_view head,
                          std::uint64_t size, Keeping& keeping) {
  if (size < head.size()) size = head.size();
  auto block = std::make_unique<char[]>(PICTURE_BLOCK);
  if (keeping.room_for(size)) {
    std::string bytes(head);
    bytes.reserve(static_cast<std::size_t>(size));
    while (bytes.size() < size) {
      const std::uint64_t left = size - bytes.size();
      std::size_t n = source.read(block.get(), left < PICTURE_BLOCK ? left : PICTURE_BLOCK);
      if (n == 0) break;
      bytes.append(block.get(), n);
    }
    if (source.failed() || bytes.size() != size) {
      return write_group(out, kind, pixels, request, bytes, size, source.failed());
    }
    const CachedPicture* kept = keeping.keep({}, kind, pixels, std::move(bytes));
    return write_cached(out, request, *kept);
  }
  std::string start = group_start(kind, pixels, request);
  if (!out.take(group_bytes(start.size(), size))) return out.left_out(request.src);
  out.emit(start);
  HexWriter hex(out.emit);
  hex.write(head);
  std::uint64_t left = size - head.size();
  while (left != 0) {
    std::size_t n = source.read(block.get(), left < PICTURE_BLOCK ? left : PICTURE_BLOCK);
    if (n == 0) break;
    left -= n;
    hex.write(std::string_view(block.get(), n));
    hex.flush();
  }
  hex.flush();
  out.emit("}");
  if (source.failed()) return {true, std::string(PARTLY_READ) + " : " + shown_name(request.src)};
  return {true, {}};
}

// Embeds the picture in file `name`, a real name that may be read, whose
// identity is `id`, or writes what the document's first reading of that
// very file gave.
PictureResult write_from_file(platform::FileSystem& fs, Output& out, const PictureRequest& request,
                              const std::string& name, std::optional<platform::FileId> id) {
  Keeping keeping{out.budget.files, name, id};
  if (keeping.id) {
    auto cached = keeping.cache.files.find(name);
    if (cached != keeping.cache.files.end() && cached->second.id == *keeping.id) {
      return write_cached(out, request, cached->second);
    }
  }
  // Only a regular file is a picture: a FIFO would wait for a writer, a
  // device give bytes without end.
  platform::RegularFile file = fs.open_regular(name);
  if (file.outcome == platform::RegularFile::Outcome::not_regular) {
    return keeping.refuse(SPECIAL, request.src);
  }
  // A file that could not be opened or read may be read another time.
  if (file.outcome != platform::RegularFile::Outcome::opened)
    return refused(UNREADABLE, request.src);
  std::unique_ptr<platform::ByteSource> source = std::move(file.source);
  std::array<char, PICTURE_HEAD_BYTES> head_bytes{};
  std::size_t got = read_fully(*source, head_bytes.data(), head_bytes.size());
  if (source->failed()) return refused(UNREADABLE, request.src);
  std::string_view head(head_bytes.data(), got);
  PictureKind kind = sniff_kind(head);

  if (kind == PictureKind::png) {
    std::optional<PixelSize> pixels = png_size(head);
    if (!pixels) return keeping.refuse(UNREADABLE, request.src);
    if (!within_pixel_limit(*pixels)) return keeping.refuse(TOO_LARGE_TO_EMBED, request.src);
    return stream_file(out, request, kind, *pixels, *source, head, file.size, keeping);
  }
  if (kind == PictureKind::jpeg) {
    // The frame header may lie past any amount of metadata: the file is
    // read through once for it, then again into the document, so that
    // nothing of it is held.
    JpegSizeScanner scanner;
    JpegSizeScanner::Status status = scanner.feed(head);
    auto block = std::make_unique<char[]>(PICTURE_BLOCK);
    while (status == JpegSizeScanner::Status::more) {
      std::size_t n = source->read(block.get(), PICTURE_BLOCK);
      if (n == 0) break;
      status = scanner.feed(std::string_view(block.get(), n));
    }
    if (source->failed()) return refused(UNREADABLE, request.src);
    if (status != JpegSizeScanner::Status::found) return keeping.refuse(UNREADABLE, request.src);
    if (!within_pixel_limit(scanner.size())) {
      return keeping.refuse(TOO_LARGE_TO_EMBED, request.src);
    }
    file = fs.open_regular(name);
    if (file.outcome != platform::RegularFile::Outcome::opened) {
      return refused(UNREADABLE, request.src);
    }
    return stream_file(out, request, kind, scanner.size(), *file.source, {}, file.size, keeping);
  }
  if (kind == PictureKind::gif || kind == PictureKind::bmp) {
    // Held whole to be converted, up to the limit.
    std::string bytes(head);
    auto block = std::make_unique<char[]>(PICTURE_BLOCK);
    for (;;) {
      std::size_t n = source->read(block.get(), PICTURE_BLOCK);
      if (n == 0) break;
      if (bytes.size() + n > MAX_CONVERTED_FILE_BYTES) {
        return keeping.refuse(TOO_LARGE, request.src);
      }
      bytes.append(block.get(), n);
    }
    if (source->failed()) return refused(UNREADABLE, request.src);
    Prepared prepared = prepare_from_bytes(bytes);
    if (!prepared.refusal.empty()) return keeping.refuse(prepared.refusal, request.src);
    if (!keeping.room_for(prepared.converted.size())) return write_prepared(out, request, prepared);
    const CachedPicture* kept =
        keeping.keep({}, prepared.kind, prepared.pixels, std::move(prepared.converted));
    return write_cached(out, request, *kept);
  }
  return keeping.refuse(OTHER_KIND, request.src);
}

}  // namespace

PictureGoal picture_goal(PixelSize pixels, double width_px, double height_px, long text_width) {
  auto given = [](double v) { return std::isfinite(v) && v > 0; };
  double picture_width = pixels.width == 0 ? 1 : pixels.width;
  double picture_height = pixels.height == 0 ? 1 : pixels.height;
  double width = 0, height = 0;
  if (given(width_px) && given(height_px)) {
    width = width_px * TWIPS_PER_PIXEL;
    height = height_px * TWIPS_PER_PIXEL;
  } else if (given(width_px)) {
    width = width_px * TWIPS_PER_PIXEL;
    height = width * picture_height / picture_width;
  } else if (given(height_px)) {
    height = height_px * TWIPS_PER_PIXEL;
    width = height * picture_width / picture_height;
  } else {
    width = picture_width * TWIPS_PER_PIXEL;
    height = picture_height * TWIPS_PER_PIXEL;
  }
  auto fit = [&](double& along, double& across, double limit) {
    if (along > limit) {
      across = across * limit / along;
      along = limit;
    }
  };
  if (text_width > 0) fit(width, height, static_cast<double>(text_width));
  fit(width, height, static_cast<double>(MAX_PICTURE_TWIPS));
  fit(height, width, static_cast<double>(MAX_PICTURE_TWIPS));
  auto twips = [](double v) { return v < 1 ? 1L : static_cast<long>(std::lround(v)); };
  return {twips(width), twips(height)};
}

PictureResult write_picture(platform::FileSystem& fs, const Options& options,
                            const PictureRequest& request, PictureBudget& budget,
                            const std::function<void(std::string_view)>& emit) {
  if (!options.images) return {};
  Output out{emit, budget, options.max_image_bytes};
  using Kind = PicturePlace::Kind;
  // A src already followed to a file leads there again while a file stands
  // there: the page's folder and --images-from are the document's own.
  PicturePlace place;
  std::optional<platform::FileId> id;
  auto& located = budget.files.located;
  if (auto known = located.find(request.src); known != located.end()) {
    id = fs.identity(known->second);
    if (id) {
      place = {Kind::file, known->second};
    } else {
      located.erase(known);
    }
  }
  if (!id) {
    place = locate_picture(fs, request.src, request.page_dir, options.images_from);
    if (place.kind == Kind::file) {
      located.emplace(request.src, place.name);
      id = fs.identity(place.name);
    }
  }
  switch (place.kind) {
    case Kind::file: return write_from_file(fs, out, request, place.name, id);
    case Kind::data: {
      std::optional<std::string> bytes = data_bytes(place.name);
      if (!bytes) return refused(UNREADABLE, request.src);
      return write_from_bytes(out, request, *bytes);
    }
    case Kind::remote: return refused(REMOTE, request.src);
    case Kind::other_scheme: return refused(OTHER_KIND, request.src);
    case Kind::outside: return refused(OUTSIDE, request.src);
    case Kind::missing: return refused(MISSING, request.src);
    case Kind::no_folder: return refused(NO_FOLDER, request.src);
  }
  return refused(MISSING, request.src);
}

PictureResult write_picture(platform::FileSystem& fs, const Options& options,
                            const PictureRequest& request,
                            const std::function<void(std::string_view)>& emit) {
  PictureBudget alone;
  return write_picture(fs, options, request, alone, emit);
}

}  // namespace vornik::modern
