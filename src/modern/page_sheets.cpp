// SPDX-License-Identifier: MIT
#include <memory>

#include "modern/ascii_text.h"
#include "modern/page_walker.h"
#include "modern/picture_files.h"
#include "modern/stylesheet.h"

namespace vornik::modern {

// The page's style sheets: the text of its <style> elements and the local
// files of its <link rel=stylesheet>, read where they stand (a sheet styles
// the elements that follow it), from the folder trees pictures may come
// from, never from the network.

namespace {

// Does a rel attribute hold the word `word` (lower case)?
bool has_word(std::string_view list, std::string_view word) {
  std::size_t start = 0;
  while (start < list.size()) {
    while (start < list.size() && is_blank(list[start])) ++start;
    std::size_t end = start;
    while (end < list.size() && !is_blank(list[end])) ++end;
    if (end > start && equals_lowered(list.substr(start, end - start), word)) return true;
    start = end;
  }
  return false;
}

}  // namespace

void PageWalker::sheet_element(std::string_view name, const Attributes& attributes) {
  // The content of a template is no part of the page, and a browser that
  // runs scripts reads a noscript's as text.
  if (cascade_.inside("template") || cascade_.inside("noscript")) return;
  if (auto type = attributes.get("type");
      type && !trimmed(*type).empty() && !equals_lowered(trimmed(*type), "text/css"))
    return;
  if (!media_matches(attributes.get("media").value_or(""))) return;
  if (name == "style") {
    in_style_ = true;
    style_text_.clear();
    return;
  }
  auto rel = attributes.get("rel");
  auto href = attributes.get("href");
  if (!rel || !has_word(*rel, "stylesheet") || has_word(*rel, "alternate") || !href ||
      trimmed(*href).empty() || attributes.get("disabled"))
    return;
  if (auto sheet = load_sheet(std::string(trimmed(*href)))) read_rules(sheet->text, sheet->address);
}

void PageWalker::raw_text(std::string_view utf8) {
  if (!in_style_) return;
  if (style_text_.size() + utf8.size() > MOST_SHEET_BYTES) {
    if (style_text_.size() < MOST_SHEET_BYTES) {
      report("Feuille de style trop grande : le texte au-del\xe0 de " +
             std::to_string(MOST_SHEET_BYTES) + " octets est ignor\xe9");
    }
    utf8 = utf8.substr(0, MOST_SHEET_BYTES - std::min(MOST_SHEET_BYTES, style_text_.size()));
  }
  style_text_.append(utf8);
}

void PageWalker::style_end() {
  in_style_ = false;
  read_rules(style_text_, {});
  style_text_.clear();
}

void PageWalker::read_rules(std::string_view text, std::string_view address) {
  read_sheet(
      text, address, 0, [this](const std::string& a) { return load_sheet(a); },
      [this](StyleRule&& rule) {
        if (!cascade_.add(std::move(rule)) && !sheets_reported_) {
          sheets_reported_ = true;
          report("Trop de r\xe8gles de style : au-del\xe0 de " +
                 std::to_string(MOST_STYLE_SELECTORS) +
                 " s\xe9lecteurs, les r\xe8gles suivantes sont ignor\xe9"
                 "es");
        }
      });
  info_.page_rules = cascade_.page_declarations();
  restyle_root();
}

void PageWalker::restyle_root() {
  // The root element opened before the sheets of its head were read: while
  // only hidden elements (the head) are open inside it, it takes the rules
  // now known, for what it holds from here on.
  if (frames_.size() < 2 || overflow_ > 0 || cascade_.empty()) return;
  Frame& root = frames_[1];
  if (root.kind != Kind::Other || root.hidden) return;
  for (std::size_t i = 2; i < frames_.size(); ++i) {
    if (!frames_[i].hidden) return;
  }
  std::vector<Declaration> declarations = cascade_.root_declarations();
  root.style = frames_[0].style;
  if (!declarations.empty()) apply_style(root, frames_[0].style, declarations);
  page_background("html", nullptr, declarations);
}

std::optional<SheetText> PageWalker::load_sheet(const std::string& address) {
  if (c_.io.fs == nullptr) return std::nullopt;
  std::string shown = trace_text(address);
  if (sheet_files_ >= MOST_SHEET_FILES) {
    report("Feuille de style non lue (plus de " + std::to_string(MOST_SHEET_FILES) +
           " fichiers) : " + shown);
    return std::nullopt;
  }
  ++sheet_files_;
  PicturePlace place = locate_picture(*c_.io.fs, address, c_.folder, c_.options().images_from);
  using Place = PicturePlace::Kind;
  switch (place.kind) {
    case Place::file: break;
    case Place::remote: report("Feuille de style distante non lue : " + shown); return std::nullopt;
    case Place::outside:
      report("Feuille de style hors du dossier de la page : " + shown);
      return std::nullopt;
    case Place::data:
    case Place::other_scheme:
      report("Feuille de style d'un type non pris en charge : " + shown);
      return std::nullopt;
    case Place::missing: report("Feuille de style absente : " + shown); return std::nullopt;
    case Place::no_folder:
      report("Feuille de style d'une page sans dossier non lue : " + shown);
      return std::nullopt;
  }
  // Only a regular file is a style sheet: a FIFO or a device would make the
  // run wait, or read without end.
  platform::RegularFile opened = c_.io.fs->open_regular(place.name);
  if (opened.outcome == platform::RegularFile::Outcome::not_regular) {
    report(
        "Feuille de style d'un fichier sp\xe9"
        "cial non lue : " +
        shown);
    return std::nullopt;
  }
  std::unique_ptr<platform::ByteSource> source = std::move(opened.source);
  if (opened.outcome != platform::RegularFile::Outcome::opened || !source) {
    report("Feuille de style illisible : " + shown);
    return std::nullopt;
  }
  SheetText sheet;
  sheet.address = address;
  auto block = std::make_unique<char[]>(64 * 1024);
  for (;;) {
    std::size_t n = source->read(block.get(), 64 * 1024);
    if (n == 0) break;
    if (sheet.text.size() + n > MOST_SHEET_BYTES) {
      report("Feuille de style trop grande (plus de " + std::to_string(MOST_SHEET_BYTES) +
             " octets), non lue : " + shown);
      return std::nullopt;
    }
    sheet.text.append(block.get(), n);
  }
  if (source->failed()) {
    report("Feuille de style illisible : " + shown);
    return std::nullopt;
  }
  if (sheet.text.starts_with("\xEF\xBB\xBF")) sheet.text.erase(0, 3);
  return sheet;
}

}  // namespace vornik::modern
