// SPDX-License-Identifier: MIT
#include "classic/writer.h"

#include "classic/report.h"
#include "classic/table.h"
#include "rtf/escape.h"

namespace vornik {

std::string_view refuse_open(Conversion& c, std::string_view CH) {
  REPORT(c, "Erreur : trop d'accolades ouvrantes");
  return CH.substr(1);
}

std::string_view refuse_close(Conversion& c, std::string_view CH) {
  if (c.BRACKET == 1) {
    REPORT(c, "Erreur de fermeture totale des accolades en milieu de fichier");
  } else {
    REPORT(c, "Erreur de fermeture totale des accolades en milieu de rang");
  }
  return CH.substr(0, CH.size() - 1);
}

void deliver_cut(Conversion& c, std::string_view CH, bool visible) {
  deliver(c, CH, visible);
}

namespace {

[[gnu::noinline]] void put_braced(Conversion& c, std::string_view CH, bool opens, bool closes) {
  put_fragment(c, CH, opens, closes);
}

}  // namespace

void PUT(Conversion& c, std::string_view CH) {
  if (CH.size() > CHAINE_LONG_MAX) CH = CH.substr(0, CHAINE_LONG_MAX);
  const bool opens = !CH.empty() && CH.front() == '{';
  const bool closes = !CH.empty() && CH.back() == '}';
  // The commonest fragment, without a brace to count, has a road of its
  // own, which the counting does not weigh down.
  if (!opens && !closes) [[likely]] {
    put_fragment(c, CH, false, false);
  } else {
    put_braced(c, CH, opens, closes);
  }
}

void PUTLN(Conversion& c, std::string_view CH) {
  PUT(c, CH);
  PUT(c, "\r\n");
}

void put_text(Conversion& c, std::string_view CH, bool then_blank) {
  put_run(c, CH, then_blank, false);
}

void close_body(Conversion& c) {
  assert(c.NIVEAU == 0);
  // Not in hidden mode's hands: the groups were counted as they opened.
  std::string_view brace = "}";
  while (c.BRACKET > 1) {
    settle_groups(c, brace, false, true);
    deliver(c, brace, true);
  }
  // The document's own group, which settle_groups keeps open until now.
  if (c.BRACKET == 1) {
    c.BRACKET = 0;
    deliver(c, "}", true);
  }
  deliver(c, "\r\n", true);
}

void put_escaped(Conversion& c, std::string_view text) {
  for (const char& ch : text) PUT(c, escaped_form(ch));
}

void NEW_PAR(Conversion& c) {
  if (c.FIN_PARA || c.VIDE) {
    CHANGE(c, false);
  } else {
    PUTLN(c, "\\par");
  }
  PUT(c, "\\pard\\plain ");
  if (c.NIVEAU == -1) PUT(c, "\\intbl ");
  c.VIDE = true;
}

void FIN_PAR(Conversion& c) {
  if (c.VIDE) return;
  PUTLN(c, "\\par ");
  CHANGE(c, true);
  c.VIDE = true;
}

}  // namespace vornik
