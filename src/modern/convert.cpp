// SPDX-License-Identifier: MIT
#include "modern/convert.h"

#include <memory>
#include <string>

#include "modern/body_writer.h"
#include "modern/charset.h"
#include "modern/decoder.h"
#include "modern/html_parser.h"
#include "modern/limits.h"
#include "modern/lists.h"
#include "modern/look_ahead.h"
#include "modern/markup_trim.h"
#include "modern/page_walker.h"
#include "modern/prologue.h"
#include "modern/references.h"

namespace vornik::modern {
namespace {

// Chooses the charset of the page whose first bytes are `head`, reports
// the choice, and takes a byte-order mark off `head`.
Charset choose_charset(const Context& c, std::string& head) {
  // The label comes from the page or the command line and may be of any length, so the trace gets
  // its first 60 bytes at most.
  auto ignored = [&c](const std::string& label) {
    c.report("Jeu de caract\xe8res inconnu : " + label.substr(0, 60) + " (ignor\xe9)");
  };
  // A forced label outranks even a byte-order mark. One that the table does not know is reported,
  // and the choice goes on as if none had been given.
  if (!c.options().charset.empty()) {
    if (auto forced = forced_charset(c.options().charset)) {
      c.report("Jeu de caract\xe8res : " + charset_name(*forced) + " (impos\xe9)");
      // The mark is removed only when it agrees with the forced charset; otherwise its bytes stay
      // and are decoded as part of the page.
      if (auto bom = find_bom(head); bom && bom->encoding == forced->encoding)
        head.erase(0, bom->length);
      return *forced;
    }
    ignored(c.options().charset);
  }
  if (auto bom = find_bom(head)) {
    head.erase(0, bom->length);
    Charset found{bom->encoding, {}, {}, false};
    c.report("Jeu de caract\xe8res : " + charset_name(found) + " (marque d'ordre des octets)");
    return found;
  }
  // Any label found by the prescan, even an unknown one, keeps the XML declaration from being
  // read. After an unknown label of either kind the choice falls through to late_meta.
  if (auto label = prescan_meta(head)) {
    if (auto declared = charset_of_label(*label)) {
      // The literal is split because a \x escape takes in every hexadecimal digit that follows:
      // unsplit, the "c" of "clar" would join \xe9.
      c.report("Jeu de caract\xe8res : " + charset_name(*declared) +
               " (d\xe9"
               "clar\xe9 par la page)");
      return *declared;
    }
    ignored(*label);
  } else if (auto xml = xml_declaration(head)) {
    if (auto declared = charset_of_label(*xml)) {
      c.report("Jeu de caract\xe8res : " + charset_name(*declared) +
               " (d\xe9"
               "claration XML de la page)");
      return *declared;
    }
    ignored(*xml);
  }
  // A <meta> the parser would meet later in the head: browsers read the
  // page again with its charset, which is read here from the start.
  if (auto label = late_meta(head)) {
    if (auto declared = charset_of_label(*label)) {
      c.report("Jeu de caract\xe8res : " + charset_name(*declared) +
               " (d\xe9"
               "clar\xe9 par la page plus loin dans l'en-t\xeate)");
      return *declared;
    }
  }
  // Only the bytes gathered in `head` are judged. A page that is plain ASCII so far, or empty,
  // also ends here as UTF-8.
  if (valid_utf8(head)) {
    c.report("Jeu de caract\xe8res : utf-8 (octets UTF-8 valides)");
    return Charset{Encoding::Utf8, {}, {}, false};
  }
  c.report(
      "Jeu de caract\xe8res : windows-1252 (par d\xe9"
      "faut)");
  return Charset{Encoding::Windows1252, {}, {}, false};
}

// What was left out of the markup given to the parser, said once each.
void report_trimmed(const Context& c, const MarkupTrim& trim) {
  const std::string tag_bytes = std::to_string(MOST_TAG_BYTES);
  if (trim.attributes_left_out() != 0) {
    c.report("Attributs ignor\xe9s : " + std::to_string(trim.attributes_left_out()) +
             ", au-del\xe0 des " + std::to_string(MOST_ATTRIBUTES) +
             " premiers d'une balise ou de ses " + tag_bytes + " premiers octets");
  }
  if (trim.tags_cut() != 0) {
    c.report("Balises trop longues : " + std::to_string(trim.tags_cut()) + ", au-del\xe0 de " +
             tag_bytes + " octets leurs noms et blancs sont ignor\xe9s");
  }
  if (trim.values_cut() != 0) {
    c.report(
        "Valeurs d'attribut coup\xe9"
        "es : " +
        std::to_string(trim.values_cut()) + ", au-del\xe0 de " +
        std::to_string(LONGEST_ATTRIBUTE_VALUE) + " octets ou des " + tag_bytes +
        " premiers octets de leur balise");
  }
  if (trim.comments_cut() != 0) {
    c.report("Commentaires coup\xe9s : " + std::to_string(trim.comments_cut()) +
             ", au-del\xe0 de " + std::to_string(LONGEST_COMMENT) + " octets");
  }
}

}  // namespace

Prologue convert_body(const Context& c) {
  // Shared, because the function returned at the end still reads it after this call is over.
  auto info = std::make_shared<DocumentInfo>();
  info->paper = c.options().paper;
  info->font = c.options().font;
  info->font_size = c.options().font_size;
  // The body's font size is worked out here from `info`, so the options must have been copied into
  // it before.
  BodyWriter out([&c](std::string_view block) { c.io.FIC2.write(block); }, body_half_points(*info));
  auto lists = std::make_shared<ListTable>();
  // Capturing `lists` by value keeps the table alive as long as `info`, since the tables are
  // written with the prologue, after this function has returned.
  info->list_tables = [lists](const std::function<void(std::string_view)>& emit) {
    lists->write_tables(emit);
  };
  PageWalker walker(c, out, *info, *lists);

  std::string head;
  // Whole blocks are gathered, so `head` may run past SNIFF_BYTES; an empty block means the end of
  // the page.
  for (std::string_view block = c.io.FIC1.next_block(); !block.empty();
       block = c.io.FIC1.next_block()) {
    head.append(block);
    if (head.size() >= SNIFF_BYTES) break;
  }
  // This must come before the first pass, since it also takes the byte-order mark off `head`.
  Charset charset = choose_charset(c, head);
  // The parser is always given UTF-8.
  Decoder decoder(charset);
  if (!decoder.ready()) {
    c.report("Convertisseur " + charset.converter + " indisponible : " + charset.name +
             " lu en windows-1252");
  }
  ReferenceTranslator references(true, [&c](std::string_view name) {
    c.report("caract\xe8re non trait\xe9 : &" + std::string(name) + ";");
  });
  // The parser's events go straight to the walker until a sheet asks what
  // follows an element's start; from then on through the look-ahead,
  // which holds some of them.
  LookAhead ahead(walker, walker.cascade(), [&walker] { return walker.depth(); });
  HtmlParser parser(walker, std::string_view());
  // The callback holds references to `parser` and `ahead`, so it may run only while both exist,
  // which is during the feeding and finishing below.
  walker.cascade().when_future([&parser, &ahead] { parser.route(ahead); });
  if (!parser.ready()) c.report("Analyseur HTML indisponible : page non lue");

  MarkupTrim trim;
  std::string decoded;
  std::string translated;
  std::string trimmed;
  // Shared by each pass and by the ending, which has translated text to hand on but no new bytes.
  auto give = [&] {
    trimmed.clear();
    trim.feed(translated, trimmed);
    parser.feed(trimmed);
  };
  // One block goes through every stage: bytes to UTF-8, then the references, then the trim, then
  // the parser. The strings are cleared and not made anew, so that their memory can serve the next
  // block.
  auto pass = [&](std::string_view bytes) {
    decoded.clear();
    translated.clear();
    decoder.feed(bytes, decoded);
    references.feed(decoded, translated);
    give();
  };
  pass(head);
  // The gathered bytes are not needed again, so their memory is given up before the rest of the
  // page is read.
  head.clear();
  head.shrink_to_fit();
  for (std::string_view block = c.io.FIC1.next_block(); !block.empty();
       block = c.io.FIC1.next_block()) {
    pass(block);
  }
  // The stages are finished in the order the text flows: what the decoder still held must pass
  // through `references` before that is finished in turn, and the parser must have everything
  // before it ends. The look-ahead follows, as it may still hold events, and the walker comes
  // last.
  decoded.clear();
  translated.clear();
  decoder.finish(decoded);
  references.feed(decoded, translated);
  references.finish(translated);
  give();
  parser.finish();
  ahead.finish();
  walker.finish();
  // The counts of the trim and the decoder are complete only now that the last text has gone
  // through.
  report_trimmed(c, trim);
  if (auto invalid = decoder.first_invalid()) {
    c.report("Octet non UTF-8 \xe0 la position " + std::to_string(*invalid) +
             " : lu en windows-1252, comme les suivants");
  }
  if (decoder.replaced() != 0) {
    c.report("Octets illisibles en " + charset_name(charset) + " : " +
             std::to_string(decoder.replaced()) + ", remplac\xe9s par U+FFFD");
  }
  out.finish();
  // Capturing `info` by value keeps it alive for the caller. The prologue stands before the body
  // but is written from what is known once the whole page has been walked.
  return [info](platform::Writer& writer) { write_modern_prologue(writer, *info); };
}

}  // namespace vornik::modern
