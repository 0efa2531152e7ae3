#include "classic/writer.h"

#include <algorithm>

#include "classic/report.h"
#include "rtf/escape.h"
#include "classic/table.h"

namespace vornik {

namespace {

// The group counting of a fragment that begins with "{" or ends with "}":
// only its first and last characters count. A brace that is refused is
// taken off CH2, the text that will be written.
[[gnu::noinline]] void count_groups(Conversion& c, std::string_view CH, std::string_view& CH2) {
  if (CH.front() == '{') {
    if (c.BRACKET == MAX_GROUP_DEPTH) {
      // No deeper group than the counter can hold: the brace is neither
      // written nor counted, so the document still closes every group it
      // opened. B_INROW never exceeds BRACKET and needs no limit of its own.
      REPORT(c, "Erreur : trop d'accolades ouvrantes");
      CH2.remove_prefix(1);
    } else {
      ++c.BRACKET;
      if (c.NIVEAU == -1) ++c.B_INROW;
    }
  }
  if (CH.back() == '}') {
    if (c.BRACKET == 1) {
      REPORT(c, "Erreur de fermeture totale des accolades en milieu de fichier");
      CH2.remove_suffix(1);
    } else if (c.NIVEAU == -1) {
      if (c.B_INROW == 0) {
        REPORT(c, "Erreur de fermeture totale des accolades en milieu de rang");
        CH2.remove_suffix(1);
      } else {
        --c.B_INROW;
        --c.BRACKET;
      }
    } else {
      --c.BRACKET;
    }
  }
}

}  // namespace

void PUT(Conversion& c, std::string_view CH) {
  if (c.BLIND) {
    RIEN();
    return;
  }
  if (CH.size() > CHAINE_LONG_MAX) CH = CH.substr(0, CHAINE_LONG_MAX);
  std::string_view CH2 = CH;
  if (CH.size() == 1 && CH[0] == ' ') {
    // A blank behind a blank is dropped outside preformatted text.
    if (!c.PREFORM && c.DECR == ' ') return;
  } else if (!CH.empty()) {
    c.VIDE = false;
    if (CH.front() == '{' || CH.back() == '}') {
      count_groups(c, CH, CH2);
      // What is left of the fragment may be a blank.
      if (!c.PREFORM && c.DECR == ' ' && CH2 == " ") return;
    }
  }
  if (c.NIVEAU != 0) {
    AJOUTER(c, CH2);
  } else {
    c.FIC2.write(CH2);
  }
  c.DECR = CH2.empty() ? '\0' : CH2.back();
}

void PUTLN(Conversion& c, std::string_view CH) {
  PUT(c, CH);
  PUT(c, "\r\n");
}

namespace {

// Sends text that PUT would write as it is to its destination.
[[gnu::always_inline]] inline void send(Conversion& c, std::string_view CH) {
  if (c.NIVEAU != 0) {
    // The row buffer takes fragments of PUT's size.
    while (!CH.empty()) {
      std::size_t n = std::min(CH.size(), CHAINE_LONG_MAX);
      AJOUTER(c, CH.substr(0, n));
      CH.remove_prefix(n);
    }
  } else {
    c.FIC2.write(CH);
  }
}

}  // namespace

void put_text(Conversion& c, std::string_view CH, bool then_blank) {
  assert(is_plain_run(CH, c.PREFORM));
  if (c.BLIND) return;
  if (!c.PREFORM && c.DECR == ' ' && !CH.empty() && CH.front() == ' ') CH.remove_prefix(1);
  if (!CH.empty()) {
    if (CH.front() != ' ' || CH.find_first_not_of(' ') != std::string_view::npos) c.VIDE = false;
    send(c, CH);
    c.DECR = CH.back();
  }
  if (then_blank && (c.PREFORM || c.DECR != ' ')) {
    send(c, " ");
    c.DECR = ' ';
  }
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
