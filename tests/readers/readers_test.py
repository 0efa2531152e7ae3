#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Opens what vornik writes with two RTF readers that we did not write.

Usage: readers_test.py VORNIK PAGE_OR_DIRECTORY...

Every page (a .htm file, directories searched for them) is converted with
the program VORNIK in a scratch directory, the way a user would run it.
Each document is then checked three ways:

- its structure: braces balance, no text after the last one, every \\'
  escape has two hexadecimal digits;
- LibreOffice Writer, headless, with the RTF filter forced, turns it into
  UTF-8 text; the text must exist;
- unrtf --text turns it into text.

From each reader's text, runs of letters and digits are compared with
those of the page's visible text, worked out here from the page itself
(see VisibleText): the share of the page's words that come out in order
(a longest common subsequence) must reach THRESHOLD. Words that a reader
adds (list numbers, picture names, the page footer) do not count against
the document.

The modern reading (vornik --modern) of every page, the .htm fixtures,
the .html pages of the modern fixtures and the sample, is checked the
same way by LibreOffice, AbiWord and unrtf, against the page's text as a
browser shows it (see ModernText): the share of its words in order must
reach MODERN_THRESHOLD. The modern fixtures' documents are also turned
into HTML by LibreOffice, which must read back every link, picture, table
row and cell and list item of the page (see structure_check). Readers run
in the scratch directory, where they leave the pictures they extract.

Exit status: 0 when every document passes, 1 when one fails, 77 when the
readers are not installed (CTest counts that as skipped) unless the
variable CI is set: there, missing readers are a failure.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIP = 77
# The share of the page's words, in order, that each reader must show.
THRESHOLD = 1.0
READERS = {"soffice": "libreoffice-writer-nogui", "unrtf": "unrtf", "abiword": "abiword"}
# The same share for the modern reading: the page's text is worked out here
# by another parser, which does not mend broken markup quite as the
# program's does.
MODERN_THRESHOLD = 0.97

# A position where the page's text cannot be foretold exactly (a picture
# field, a control character, a reference the page leaves unfinished): the
# words touching it are left out of the comparison.
UNSURE = "\x00"


# ---------------------------------------------------------------- the page

def equival(text, keyword):
    """The keyword comparison of tag names: `text` begins with `keyword`,
    ASCII letters without regard to case, and ends there or goes on with a
    blank or '='."""
    if not keyword or len(keyword) > len(text):
        return False
    for a, b in zip(text, keyword):
        if a != b and not (a.isascii() and b.isascii() and a.isalpha() and a.lower() == b.lower()):
            return False
    return len(text) == len(keyword) or text[len(keyword)] in " ="


# The named references the program knows, by name; the first character of
# a name chooses its group, "gt", "lt" and "div" are matched specially.
NAMED = {
    "agrave": 0xE0, "acirc": 0xE2, "auml": 0xE4, "amp": 0x26, "aelig": 0xE6, "aring": 0xE5,
    "aacute": 0xE1, "atilde": 0xE3, "acute": 0xB4,
    "eacute": 0xE9, "egrave": 0xE8, "ecirc": 0xEA, "euml": 0xEB, "eth": 0xF0,
    "icirc": 0xEE, "iuml": 0xEF, "igrave": 0xEC, "iacute": 0xED, "iexcl": 0xA1, "iquest": 0xBF,
    "ocirc": 0xF4, "ouml": 0xF6, "oelig": 0x6F, "ograve": 0xF2, "oacute": 0xF3, "ordm": 0xBA,
    "ordf": 0xAA, "otilde": 0xF5, "oslash": 0xF8,
    "ugrave": 0xF9, "ucirc": 0xFB, "uuml": 0xFC, "uacute": 0xFA, "uml": 0xA8,
    "deg": 0xB0, "laquo": 0xAB, "quot": 0x22,
    "yuml": 0xFF, "yacute": 0xFD, "yen": 0xA5,
    "ccedil": 0xE7, "copy": 0xA9, "curren": 0xA4, "cedil": 0xB8, "cent": 0xA2, "Ccedil": 0xC7,
    "Agrave": 0xC0, "Acirc": 0xC2, "Auml": 0xC4, "Aacute": 0xC1, "Aring": 0xC5, "AElig": 0xC6,
    "Atilde": 0xC3,
    "Eacute": 0xC9, "Egrave": 0xC8, "Ecirc": 0xCA, "Euml": 0xCB, "ETH": 0xD0,
    "Icirc": 0xCE, "Iuml": 0xCF, "Igrave": 0xCC, "Iacute": 0xCD,
    "Ocirc": 0xD4, "Ouml": 0xD6, "OElig": 0x4F, "Ograve": 0xD2, "Oacute": 0xD3, "Otilde": 0xD5,
    "Oslash": 0xD8,
    "Ugrave": 0xD9, "Ucirc": 0xDB, "Uuml": 0xDC, "Uacute": 0xDA,
    "Yuml": 0x59, "Yacute": 0xDD,
    "nbsp": 0xA0, "ntilde": 0xF1, "not": 0xAC, "Ntilde": 0xD1, "THORN": 0xDE,
    "frac14": 0xBC, "frac12": 0xBD, "frac34": 0xBE,
    "szlig": 0xDF, "sect": 0xA7, "sup1": 0xB9, "sup2": 0xB2, "sup3": 0xB3, "shy": 0xAD,
    "thorn": 0xFE, "times": 0xD7, "trade": 0x54, "brvbar": 0xA6,
    "raquo": 0xBB, "rsquo": 0x27, "reg": 0xAE,
    "macr": 0xAF, "micro": 0xB5, "middot": 0xB7, "pound": 0xA3, "para": 0xB6, "plusmn": 0xB1,
}
NUMERIC = {339: 0x9C, 8211: 0x2D, 8212: 0x2D, 8216: 0x91, 8217: 0x92, 8220: 0xAB, 8221: 0xBB,
           8230: 0x85}


def reference(name):
    """The byte that the reference &name stands for; None when the program
    does not know the name, UNSURE where the result is not foretold."""
    if name[0] == "#":
        if len(name) == 1:
            return UNSURE
        value = 0
        for ch in name[1:]:
            value = value * 10 + ord(ch) - 48
            if not -32768 <= value <= 32767:
                return UNSURE
        if 0 <= value <= 255:
            return value
        return NUMERIC.get(value)
    first = name[0]
    if first in "gG":
        return 0x3E if equival(name, "gt") else None
    if first in "lL":
        if equival(name, "lt"):
            return 0x3C
        return 0xAB if name == "laquo" else None
    if first == "d":
        if name == "deg":
            return 0xB0
        return 0xF7 if name.startswith("div") else None
    return NAMED.get(name)


class VisibleText:
    """The text of a page as the documents show it, in two views: `lo`, as
    a reader that takes the document's code page shows it, and `ascii`, as
    unrtf shows it (it drops the page's own bytes above 127 and maps the
    escapes from 0x80 to 0x9F to odd characters).

    The page is read as the program reads it: a tag runs from '<' to the
    next '>', quotes or not; a reference runs from '&' to a blank, ';' or
    '<'; runs of blanks and line ends are one blank. Left out: tag texts,
    the first title (it becomes the page header), the content of scripts,
    style sheets and XML blocks, applet notes, and a table row still open
    at the end of the page (it is never written). A tag that starts or ends
    a paragraph, a line, a cell or a row separates words; a formatting tag
    does not ("<b>x</b>y" is one word)."""

    def __init__(self, page: bytes):
        self.lo = []
        self.ascii = []
        self.row = None  # the text of an open table row, or None
        self.cell_open = False
        self.blind = False  # script, style or xml content
        self.script_group = False  # the hidden group a script opens
        self.in_title = False  # the first title: page header
        self.first_title = True
        self.applet_note = False  # hidden text until the next paragraph
        self.href = False
        self.read(page)
        if self.row is not None:
            self.row = None  # never written

    # -- output

    def visible(self):
        return not (self.blind or self.in_title or self.applet_note or self.script_group)

    def text(self, lo, asc):
        """Appends to both views, or to the open row, what is shown."""
        if self.visible():
            views = self.row if self.row is not None else (self.lo, self.ascii)
            views[0].append(lo)
            views[1].append(asc)

    def gap(self):
        """Words on either side are separate."""
        self.text(" ", " ")

    def unsure(self):
        self.text(UNSURE, UNSURE)

    def byte(self, code, escaped):
        """One character of text, from the page itself or from an escape."""
        if code in (9, 10, 13, 32):
            self.gap()
        elif code < 32 or code == 127 or code == 0xAD or code in (0x81, 0x8D, 0x8F, 0x90, 0x9D):
            self.unsure()
        else:
            lo = bytes([code]).decode("cp1252")
            if code < 128:
                asc = lo
            elif escaped:
                asc = UNSURE if code < 0xA0 else " "
            else:
                asc = ""
            self.text(lo, asc)

    # -- reading

    def read(self, page):
        n = len(page)
        i = 0
        while i < n:
            ch = page[i]
            if ch == 26:
                return  # the end of the input
            if ch == ord("<"):
                i = self.tag(page, i + 1)
            elif ch == ord("&") and not self.blind:
                i = self.entity(page, i + 1)
                if i is None:
                    self.unsure()
                    return
            else:
                if not self.blind:
                    self.byte(ch, False)
                i += 1

    def entity(self, page, i):
        n = len(page)
        if i < n and page[i] == 32:
            self.text("&", "&")
            self.text(" ", " ")
            return i + 1
        if i >= n:
            return None
        start = i
        i += 1  # the first character always belongs to the name
        while i < n and page[i] not in (32, ord(";"), ord("<")):
            i += 1
        if i >= n:
            return None
        name = page[start:i][:255].decode("latin-1")
        end = i if page[i] == ord("<") else i + 1
        code = reference(name)
        if code == UNSURE:
            self.unsure()
        elif code is not None:
            self.byte(code, True)
        elif any(c in name for c in "\\{}") or any(ord(c) < 32 and c not in "\t\r\n" for c in name):
            self.unsure()
        else:
            # written as it was read, in bold; line ends inside it vanish
            shown = "&" + name.replace("\r", "").replace("\n", "") + ";"
            for c in shown:
                code = ord(c)
                if code >= 128:
                    self.unsure()
                else:
                    self.text(c, c)
        return end

    def tag(self, page, i):
        n = len(page)

        def nextcar(j):
            return (page[j] if j < n else 26), j + 1

        c, i = nextcar(i)
        while c in (10, 13, 32):
            c, i = nextcar(i)
        chars = []
        while True:  # the first character is always taken, even a '>'
            chars.append(32 if c in (10, 13) else c)
            c, i = nextcar(i)
            if c == ord(">") or len(chars) == 255:
                break
        while c != ord(">") and i < n:  # the rest of a tag too long
            c, i = nextcar(i)
        text = bytes(chars).decode("latin-1")
        while "  " in text:
            text = text.replace("  ", " ")
        self.dispatch(text)
        return i

    # -- tags

    def paragraph(self):
        """A tag that opens a paragraph: words separate, notes end."""
        self.gap()
        self.applet_note = False

    def close_group(self):
        if self.script_group:
            self.script_group = False
            self.unsure()

    def end_row(self):
        """The row is written, unless it ends in hidden mode."""
        if self.row is None:
            return
        lo, asc = self.row
        self.row = None
        self.cell_open = False
        if not self.blind:
            self.lo.extend(lo)
            self.ascii.extend(asc)
            self.gap()

    def dispatch(self, t):
        if not t:
            return
        f = t[0].upper()
        if f == "/":
            self.closing(t)
            return
        eq = lambda k: equival(t, k)
        if f == "A":
            if t[:6].upper() == "A HREF":
                self.href = True
            elif eq("applet"):
                self.paragraph()
                self.applet_note = True
            elif eq("address"):
                self.paragraph()
        elif f == "B":
            if eq("BR") or eq("BR/"):
                self.gap()
        elif f == "D":
            if eq("div") or eq("dt") or eq("dd"):
                self.paragraph()
        elif f == "H":
            if eq("html") or eq("head") or len(t) == 1:
                return
            if t[1] in "123456" or t[1] in "Rr":
                self.paragraph()
        elif f == "I":
            if eq("IMG"):
                self.unsure()
        elif f == "L":
            if eq("LI"):
                self.paragraph()
        elif f == "P":
            if eq("P") or eq("PRE"):
                self.paragraph()
            elif eq("PAGE"):
                self.gap()
        elif f == "S":
            if eq("strong") or eq("strike") or eq("s") or eq("samp") or eq("sup") or eq("sub"):
                return
            if eq("script"):
                self.paragraph()
                self.script_group = True
                self.blind = True
            elif eq("style"):
                self.blind = True
        elif f == "T":
            if eq("TITLE"):
                if self.first_title:
                    self.gap()
                    self.in_title = True
                else:
                    self.paragraph()
            elif eq("tr"):
                if self.row is not None:
                    if self.cell_open:
                        self.gap()
                    self.end_row()
                self.row = ([], [])
                self.cell_open = False
            elif eq("TD") or eq("TH"):
                if self.row is not None:
                    self.cell_open = True
            elif eq("table"):
                self.paragraph()
        elif f == "X":
            if eq("xml"):
                self.blind = True

    def closing(self, t):
        if len(t) < 2:
            return
        s = t[1].upper()
        eq = lambda k: equival(t, k)
        if s == "A":
            if eq("/a"):
                if self.href:
                    self.href = False
                    self.close_group()
            elif eq("/applet"):
                self.paragraph()
                self.applet_note = True
            elif eq("/address"):
                self.gap()
        elif s == "B":
            if eq("/B"):
                self.close_group()
            elif eq("/BR"):
                self.gap()
        elif s == "C":
            if eq("/CODE"):
                self.close_group()
            elif eq("/CENTER"):
                self.gap()
        elif s == "D":
            if eq("/dt") or eq("/dd") or eq("/dl") or eq("/div"):
                self.gap()
        elif s in "EFIUV":
            if eq("/em") or eq("/font") or eq("/I") or eq("/ins") or eq("/U") or eq("/var"):
                self.close_group()
            elif eq("/UL"):
                self.paragraph()
        elif s == "H":
            if len(t) >= 3 and t[2] in "123456":
                self.close_group()
                self.paragraph()
            elif eq("/HTML") or eq("/head"):
                self.gap()
        elif s == "L":
            if eq("/LI"):
                self.gap()
        elif s == "O":
            if eq("/OL"):
                self.paragraph()
        elif s == "P":
            if eq("/P") or eq("/PRE"):
                self.gap()
        elif s == "S":
            if any(eq(k) for k in ("/strong", "/strike", "/s", "/sub", "/sup", "/samp")):
                self.close_group()
            elif eq("/script"):
                self.blind = False
                # "JAVA}" ends the hidden group, or shows where none is open
                self.script_group = False
                self.unsure()
            elif eq("/style"):
                self.blind = False
        elif s == "T":
            if eq("/TITLE"):
                if self.first_title:
                    self.in_title = False
                    self.first_title = False
                self.gap()
            elif eq("/tt"):
                self.close_group()
            elif eq("/tr"):
                if self.row is not None and self.cell_open:
                    self.gap()
                self.end_row()
            elif eq("/td") or eq("/th"):
                if self.row is not None:
                    self.gap()
                    self.cell_open = False
            elif eq("/table"):
                if self.row is not None and self.cell_open:
                    self.gap()
                self.end_row()
        elif s == "X":
            if eq("/xml"):
                self.blind = False


def words(text, ascii_only):
    """Runs of letters and digits, in lower case; a run that touches an
    UNSURE mark is left out."""
    out = []
    run = []
    touched = False  # the run began right after an UNSURE mark
    for ch in text + " ":
        if ch.isalnum() and (ch.isascii() or not ascii_only):
            run.append(ch)
        elif ch == UNSURE:
            run = []
            touched = True
        else:
            if run and not touched:
                out.append("".join(run).lower())
            run = []
            touched = False
    return out


def lcs_length(a, b):
    """Length of a longest common subsequence, bit-parallel over `a`."""
    if not a or not b:
        return 0
    masks = {}
    for i, w in enumerate(a):
        masks[w] = masks.get(w, 0) | (1 << i)
    full = (1 << len(a)) - 1
    v = full
    for w in b:
        u = v & masks.get(w, 0)
        v = ((v + u) | (v - u)) & full
    return len(a) - bin(v).count("1")


def missing_words(expected, shown, limit=12):
    import difflib
    m = difflib.SequenceMatcher(None, expected, shown, autojunk=False)
    lost = []
    for tag, i1, i2, _, _ in m.get_opcodes():
        if tag in ("delete", "replace"):
            lost.append(" ".join(expected[i1:i2][:limit]))
    return "; ".join(lost)[:400]


# ------------------------------------------------------------ the document

def structure_faults(doc: bytes):
    """Braces that do not balance, text after the last one, bad escapes."""
    depth = 0
    i = 0
    n = len(doc)
    closed_at = None
    while i < n:
        c = doc[i]
        if closed_at is not None and c not in b"\r\n":
            return f"text after the last closing brace, at byte {closed_at}"
        if c == ord("\\"):
            if i + 1 < n and doc[i + 1] == ord("'"):
                hexa = doc[i + 2:i + 4]
                if len(hexa) < 2 or any(h not in b"0123456789abcdefABCDEF" for h in hexa):
                    return f"bad escape \\'{hexa.decode('latin-1')} at byte {i}"
                i += 4
                continue
            i += 2
            continue
        if c == ord("{"):
            depth += 1
        elif c == ord("}"):
            depth -= 1
            if depth < 0:
                return f"a closing brace with no group open, at byte {i}"
            if depth == 0:
                closed_at = i
        i += 1
    if depth != 0:
        return f"{depth} group(s) never closed"
    if not doc.startswith(b"{\\rtf1"):
        return "does not start with {\\rtf1"
    return None


# ------------------------------------------------------- the modern reading

class ModernText:
    """The text a browser shows of a page: its charset found as the program
    finds it, references translated, script, style, template, head and
    hidden elements left out, and pictures too."""

    HIDDEN = {"script", "style", "template", "head", "title", "noscript", "iframe", "noembed",
              "noframes", "datalist"}
    VOID = {"br", "hr", "img", "meta", "link", "input", "area", "base", "col", "embed", "param",
            "source", "track", "wbr"}
    # Elements whose start and end separate words; inline ones do not.
    BLOCK = {"address", "article", "aside", "blockquote", "body", "caption", "center", "dd", "details",
             "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
             "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "html", "legend", "li", "listing",
             "main", "menu", "nav", "ol", "p", "plaintext", "pre", "section", "summary", "table",
             "tbody", "td", "tfoot", "th", "thead", "tr", "ul", "xmp"}

    def __init__(self, page: bytes):
        import html.parser

        text = self.decode(page)
        self.parts = []
        hidden = []  # tag names of the hidden elements open
        opened = []  # tag names of the elements open
        outer = self

        class Parser(html.parser.HTMLParser):
            # xmp shows its text as it is written, tags and references too.
            CDATA_CONTENT_ELEMENTS = html.parser.HTMLParser.CDATA_CONTENT_ELEMENTS + ("xmp",)

            def handle_starttag(self, tag, attrs):
                attrs = dict(attrs)
                if tag in outer.VOID:
                    # A picture shows as itself or as its alternative text:
                    # neither is counted.
                    outer.parts.append(" ")
                    return
                shown = not re.search(r"display\s*:\s*none", attrs.get("style") or "", re.I)
                if hidden or tag in outer.HIDDEN or "hidden" in attrs or not shown:
                    hidden.append(tag)
                opened.append(tag)
                if tag in outer.BLOCK:
                    outer.parts.append(" ")

            def handle_endtag(self, tag):
                # An end tag of no open element is dropped, as browsers drop it.
                if tag not in opened:
                    return
                while opened and opened[-1] != tag:
                    opened.pop()
                opened.pop()
                if hidden and hidden[-1] == tag:
                    hidden.pop()
                if tag in outer.BLOCK:
                    outer.parts.append(" ")

            def handle_data(self, data):
                if hidden:
                    return
                # Text of a table outside its cells shows before the table,
                # as browsers move it there.
                inner = next((t for t in reversed(opened) if t in outer.TABLE_PARTS), None)
                if data.strip() and inner in ("table", "tbody", "thead", "tfoot", "tr"):
                    depth = sum(1 for t in opened if t == "table")
                    if 0 < depth <= len(table_starts):
                        at = table_starts[depth - 1]
                        outer.parts.insert(at, data)
                        for k in range(depth - 1, len(table_starts)):
                            table_starts[k] += 1
                        return
                outer.parts.append(data)

        table_starts = []  # where each open table's text begins in parts

        class FosteringParser(Parser):
            def handle_starttag(self, tag, attrs):
                fresh = tag == "table" and not hidden
                super().handle_starttag(tag, attrs)
                if fresh and tag in opened:
                    table_starts.append(len(outer.parts))

            def handle_endtag(self, tag):
                if tag == "table" and tag in opened and table_starts:
                    table_starts.pop()
                super().handle_endtag(tag)

        p = FosteringParser(convert_charrefs=True)
        p.feed(text)
        p.close()

    TABLE_PARTS = {"table", "tbody", "thead", "tfoot", "tr", "td", "th", "caption"}

    @staticmethod
    def decode(page: bytes):
        if page.startswith(b"\xef\xbb\xbf"):
            return page[3:].decode("utf-8", "replace")
        if page.startswith(b"\xff\xfe") or page.startswith(b"\xfe\xff"):
            return page.decode("utf-16", "replace")
        head = page[:1024].decode("latin-1")
        m = re.search(r"<meta[^>]*charset\s*=\s*[\"']?([A-Za-z0-9_.:-]+)", head, re.I)
        if m:
            label = m.group(1).lower()
            if label in ("utf-8", "utf8", "utf-16", "utf-16le", "utf-16be"):
                return page.decode("utf-8", "replace")
            if label in ("iso-8859-1", "latin1", "us-ascii", "ascii", "windows-1252", "cp1252"):
                return page.decode("cp1252", "replace")
            try:
                return page.decode(label, "replace")
            except LookupError:
                pass
        try:
            page[:65536].decode("utf-8")
            valid = True
        except UnicodeDecodeError as e:
            valid = e.start > len(page[:65536]) - 4
        if valid:
            return "".join(b.decode("utf-8") if b.isascii() or ok else b.decode("cp1252", "replace")
                           for b, ok in ModernText.utf8_pieces(page))
        return page.decode("cp1252", "replace")

    @staticmethod
    def utf8_pieces(page):
        """The page cut into valid UTF-8 and single bytes that are not."""
        at = 0
        while at < len(page):
            try:
                yield page[at:].decode("utf-8").encode("utf-8"), True
                return
            except UnicodeDecodeError as e:
                yield page[at:at + e.start], True
                yield page[at + e.start:at + e.start + 1], False
                at += e.start + 1

    def text(self):
        # A soft hyphen shows nothing where the line does not break.
        return "".join(self.parts).replace("\xad", "")


def modern_pages(args):
    pages = []
    for a in args:
        p = Path(a)
        if p.is_dir():
            pages.extend(sorted(q for q in p.rglob("*") if q.suffix.lower() in (".htm", ".html")
                                and q.is_file()))
        else:
            pages.append(p)
    return pages


def modern_check(vornik, args, work, failures):
    """Converts every page with --modern and has the three readers open the
    documents; the modern fixtures' documents are also read back as HTML
    by LibreOffice (see structure_check). Returns how many documents were
    opened."""
    docs = {}
    structured = {}  # label -> (document, page bytes, trace)
    # What Chromium shows of a corpus page, where the corpus keeps it
    # (corpus/browser/NAME.txt, written by corpus/browser_texts.py): the
    # truth for pages whose charset or markup the parser here reads otherwise.
    shown_by_browser = {}
    for n, page in enumerate(modern_pages(args)):
        label = f"{page} (modern)"
        here = work / f"m{n}"
        here.mkdir()
        name = page.name
        shutil.copyfile(page, here / name)
        # The pictures a page shows stand beside it.
        if (page.parent / "pictures").is_dir():
            shutil.copytree(page.parent / "pictures", here / "pictures")
        run = subprocess.run([str(vornik), "--modern", "--trace=TRACE.DOC", name], cwd=here,
                             stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        out = here / (name[:name.rfind(".") + 1] + "RTF")
        if run.returncode != 0 or not out.is_file():
            failures.append(f"{label}: vornik exited {run.returncode}, document written: {out.is_file()}")
            continue
        fault = structure_faults(out.read_bytes())
        if fault:
            failures.append(f"{label}: document structure: {fault}")
        docs[label] = (out, page.read_bytes())
        browser = page.parent.parent / "browser" / f"{page.stem}.txt"
        if browser.is_file():
            shown_by_browser[label] = browser.read_text(encoding="utf-8")
        if page.parent.name == "modern":
            trace = (here / "TRACE.DOC").read_bytes().decode("cp1252", "replace")
            structured[label] = (out, page.read_bytes(), trace)
    batch = work / "mlo-in"
    batch.mkdir()
    lo_out = work / "mlo-out"
    inputs = {}
    for n, (label, (doc, _)) in enumerate(docs.items()):
        inputs[label] = batch / f"d{n}.rtf"
        shutil.copyfile(doc, inputs[label])
    if inputs:
        cmd = ["soffice", f"-env:UserInstallation=file://{work / 'mlo-profile'}", "--headless",
               "--norestore", "--infilter=Rich Text Format",
               "--convert-to", "txt:Text (encoded):UTF8", "--outdir", str(lo_out)]
        subprocess.run(cmd + [str(f) for f in inputs.values()], cwd=work, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    for label, (doc, page) in docs.items():
        seen = shown_by_browser.get(label)
        if seen is None:
            seen = ModernText(page).text()
        expected = words(seen, ascii_only=False)
        # unrtf spells some characters its own way ("oe", no-break spaces as
        # nothing): the words touching one that is not ASCII are left out.
        expected_ascii = words("".join(ch if ch.isascii() else UNSURE for ch in seen), ascii_only=True)
        txt = lo_out / (inputs[label].stem + ".txt")
        if not txt.is_file():
            failures.append(f"{label}: LibreOffice could not load the document")
        else:
            shown = words(txt.read_text(encoding="utf-8-sig", errors="replace").replace("\xad", ""),
                          ascii_only=False)
            verdict(label, "LibreOffice", expected, shown, failures, MODERN_THRESHOLD)
        abi_dir = work / f"abi-{inputs[label].stem}"
        abi_dir.mkdir()
        abi_doc = abi_dir / "doc.rtf"
        shutil.copyfile(doc, abi_doc)
        run = subprocess.run(["abiword", "--to=txt", str(abi_doc)], cwd=abi_dir, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=120)
        abi_txt = abi_dir / "doc.txt"
        if run.returncode != 0 or not abi_txt.is_file():
            failures.append(f"{label}: AbiWord exited {run.returncode} and wrote no text")
        else:
            shown = words(abi_txt.read_text(encoding="utf-8", errors="replace"), ascii_only=False)
            verdict(label, "AbiWord", expected, shown, failures, MODERN_THRESHOLD)
        run = subprocess.run(["unrtf", "--text", str(doc)], cwd=work, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=60)
        text = run.stdout.decode("latin-1")
        head = text.find("-----------------\n")
        if head >= 0:
            text = text[head + 18:]
        if run.returncode != 0:
            failures.append(f"{label}: unrtf exited {run.returncode}")
        else:
            verdict(label, "unrtf", expected_ascii, words(text, ascii_only=True), failures,
                    MODERN_THRESHOLD)
    structure_check(structured, work, failures)
    return len(docs)


class PageStructure:
    """What a page holds, as the modern reading writes it: its links (the
    targets of the a elements with an href that show something, but
    javascript: and empty ones), its pictures, its tables (each, in the
    order of its start tag, as the cells of each row, a row short of the
    grid's columns padded with one cell; a cell that a rowspan covers is
    not counted in the rows below) and its list items."""

    def __init__(self, page: bytes):
        import html.parser

        self.links = []
        self.pictures = []  # the src of each img
        self.tables = []
        self.items = 0
        outer = self
        lists = []
        anchors = []  # per open a: [target, shows something]
        tables = []  # per open table: {"rows": [[(colspan, rowspan)...]...]}
        hidden = []

        class Parser(html.parser.HTMLParser):
            # The tags inside xmp are its text.
            CDATA_CONTENT_ELEMENTS = html.parser.HTMLParser.CDATA_CONTENT_ELEMENTS + ("xmp",)

            def handle_starttag(self, tag, attrs):
                a = dict(attrs)
                if hidden or tag in ModernText.HIDDEN or "hidden" in a or re.search(
                        r"display\s*:\s*none", a.get("style") or "", re.I):
                    if tag not in ModernText.VOID:
                        hidden.append(tag)
                    return
                if tag == "a":
                    href = "".join(ch for ch in (a.get("href") or "").strip() if ch not in "\r\n\t")
                    good = href and not href.lower().startswith("javascript:")
                    anchors.append([href if good else None, False])
                elif tag == "img":
                    outer.pictures.append((a.get("src") or "").strip())
                    for anchor in anchors:
                        anchor[1] = True
                elif tag in ("ul", "ol", "menu", "dir"):
                    lists.append(tag)
                elif tag == "li" and lists:
                    outer.items += 1
                elif tag == "table":
                    t = {"rows": []}
                    outer.tables.append(t)
                    tables.append(t)
                elif tag == "tr" and tables:
                    tables[-1]["rows"].append([])
                elif tag in ("td", "th") and tables:
                    if not tables[-1]["rows"]:
                        tables[-1]["rows"].append([])
                    def number(name, lowest):
                        m = re.match(r"\s*(\d+)", a.get(name) or "")
                        return max(lowest, int(m.group(1))) if m else 1
                    tables[-1]["rows"][-1].append((number("colspan", 1), number("rowspan", 0)))

            def handle_endtag(self, tag):
                if hidden:
                    if hidden[-1] == tag:
                        hidden.pop()
                    return
                if tag == "a" and anchors:
                    target, shown = anchors.pop()
                    if target and shown:
                        outer.links.append(target)
                elif tag in ("ul", "ol", "menu", "dir") and lists:
                    lists.pop()
                elif tag == "table" and tables:
                    tables.pop()

            def handle_data(self, data):
                if not hidden and data.strip():
                    for anchor in anchors:
                        anchor[1] = True

        p = Parser(convert_charrefs=True)
        p.feed(ModernText.decode(page))
        p.close()
        self.tables = [self.grid_rows(t["rows"]) for t in self.tables]

    @staticmethod
    def grid_rows(rows):
        """The cells per row a reader shows of a table laid out on one grid."""
        columns = 63
        covered = [-1] * columns
        placed = []  # per row: (own cells, last column used)
        width = 0
        for r, row in enumerate(rows):
            col, own = 0, 0
            for colspan, rowspan in row:
                while col < columns and covered[col] >= r:
                    col += 1
                if col >= columns:
                    continue
                span = 0
                while col + span < columns and span < colspan and covered[col + span] < r:
                    span += 1
                down = len(rows) - r if rowspan == 0 else min(rowspan, len(rows) - r)
                for c in range(col, col + span):
                    covered[c] = r + down - 1
                col += span
                own += 1
                width = max(width, col)
            placed.append((own, list(covered)))
        shown = []
        for r, (own, cover) in enumerate(placed):
            if own == 0:
                continue
            # The columns past the row's own cells and those covered from
            # above get one padding cell.
            last = max([c for c in range(width) if cover[c] >= r] + [-1])
            shown.append(own + (1 if last < width - 1 else 0))
        return shown


class ExportedStructure:
    """The same of the HTML LibreOffice writes from a document."""

    def __init__(self, text: str):
        import html.parser

        self.links = []
        self.pictures = []
        self.tables = []
        self.items = 0
        outer = self
        open_tables = []
        lists = []

        class Parser(html.parser.HTMLParser):
            def handle_starttag(self, tag, attrs):
                a = dict(attrs)
                if tag == "a" and a.get("href"):
                    outer.links.append(a["href"])
                elif tag == "img":
                    outer.pictures.append(a.get("src") or "")
                elif tag in ("ul", "ol"):
                    lists.append(tag)
                elif tag == "li" and lists:
                    outer.items += 1
                elif tag == "table":
                    outer.tables.append([])
                    open_tables.append(outer.tables[-1])
                elif tag == "tr" and open_tables:
                    open_tables[-1].append(0)
                elif tag in ("td", "th") and open_tables and open_tables[-1]:
                    open_tables[-1][-1] += 1

            def handle_endtag(self, tag):
                if tag in ("ul", "ol") and lists:
                    lists.pop()
                elif tag == "table" and open_tables:
                    open_tables.pop()

        p = Parser(convert_charrefs=True)
        p.feed(text)
        p.close()


def same_target(page_target, exported):
    """A page's link target and one LibreOffice writes, alike once the
    escapes either side adds are undone."""
    from urllib.parse import unquote

    def norm(t):
        t = unquote(t).replace("\\", "/")
        return re.sub(r"[\s\"{}]", "_", t) if t.startswith("#") else t
    return norm(page_target) == norm(exported)


def same_link(page_target, exported, document_dir, export_dir):
    """same_target, with what LibreOffice changes in a link it exports: the
    scheme in lower case, and a relative target made relative to the folder
    of the export instead of that of the document."""
    if same_target(page_target, exported):
        return True
    head = re.split(r"[/?#]", page_target, maxsplit=1)[0]
    if ":" in head:
        scheme, _, rest = page_target.partition(":")
        return same_target(scheme.lower() + ":" + rest, exported)
    if page_target.startswith("#") or ":" in exported:
        return False
    return (os.path.normpath(os.path.join(document_dir, page_target)) ==
            os.path.normpath(os.path.join(export_dir, exported)))


INVISIBLE = re.compile("[\x00-\x20\x7f-\x9f\u00ad\u034f\u061c\u115f\u1160\u17b4\u17b5"
                       "\u180b-\u180f\u200b-\u200f\u202a-\u202e\u2060-\u206f\u3164\ufe00-\ufe0f"
                       "\ufeff\uffa0\ufff0-\ufff8]")


def clean_target(target):
    """A link's target as a reader takes it: without the characters it
    drops or ignores (controls, blanks at the ends, invisible marks)."""
    inner = INVISIBLE.sub(lambda m: " " if m.group() == " " else "", target)
    return inner.strip(" ")


def clickable(target):
    """True for the targets the modern reading makes clickable: http, https,
    mailto and ftp, fragments and relative targets."""
    t = clean_target(target)
    if t.startswith(("//", "\\\\", "/\\")):
        return False
    head = re.split(r"[/?#]", t, maxsplit=1)[0]
    if ":" not in head:
        return True
    return head.split(":", 1)[0].lower() in ("http", "https", "mailto", "ftp")


def structure_check(structured, work, failures):
    """LibreOffice turns each modern fixture's document into HTML: every
    link of the page must come out as a link to its target, every picture
    the program embedded (those the trace does not report) as an exported
    image file, every table with the rows and cells per row of the page's
    grid, and every list item as an <li> of an <ol> or <ul>."""
    if not structured:
        return
    batch = work / "hlo-in"
    batch.mkdir()
    out = work / "hlo-out"
    inputs = {}
    for n, (label, (doc, _, _)) in enumerate(structured.items()):
        inputs[label] = batch / f"h{n}.rtf"
        shutil.copyfile(doc, inputs[label])
    cmd = ["soffice", f"-env:UserInstallation=file://{work / 'hlo-profile'}", "--headless",
           "--norestore", "--infilter=Rich Text Format", "--convert-to", "html", "--outdir", str(out)]
    subprocess.run(cmd + [str(f) for f in inputs.values()], cwd=work, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    for label, (doc, page, trace) in structured.items():
        exported_file = out / (inputs[label].stem + ".html")
        if not exported_file.is_file():
            failures.append(f"{label}: LibreOffice could not write the document as HTML")
            continue
        want = PageStructure(page)
        got = ExportedStructure(exported_file.read_text(encoding="utf-8", errors="replace"))
        # A link of a scheme that is not safe to click stays its text: it must
        # not come out as a link at all.
        safe = [t for t in want.links if clickable(t)]
        lost = [t for t in safe
                if not any(same_link(clean_target(t), e, batch, out) for e in got.links)]
        if lost:
            failures.append(f"{label}: LibreOffice reads no link to {lost[:5]}")
        live = [t for t in want.links if not clickable(t)
                and any(same_target(clean_target(t), e) for e in got.links)]
        if live:
            failures.append(f"{label}: LibreOffice reads a link that must be text: {live[:5]}")
        # A picture the trace reports is written as its alternative text.
        embedded = [src for src in want.pictures if f": {src[:60]}" not in trace]
        files = [src for src in got.pictures if (out / src).is_file()]
        if len(files) != len(embedded) or len(got.pictures) != len(embedded):
            failures.append(f"{label}: LibreOffice reads {len(got.pictures)} pictures "
                            f"({len(files)} image files), the page embeds {len(embedded)}")
        if got.tables != want.tables:
            failures.append(f"{label}: LibreOffice reads the tables (cells per row) {got.tables}, "
                            f"the page has {want.tables}")
        if got.items != want.items:
            failures.append(f"{label}: LibreOffice reads {got.items} list items, the page has {want.items}")
        print(f"{label}: LibreOffice reads back {len(want.links) - len(lost)}/{len(want.links)} links, "
              f"{len(files)}/{len(embedded)} pictures, {len(got.tables)}/{len(want.tables)} tables "
              f"({sum(map(sum, got.tables))} cells), {got.items}/{want.items} list items")


def find_pages(args):
    pages = []
    for a in args:
        p = Path(a)
        if p.is_dir():
            pages.extend(sorted(q for q in p.rglob("*") if q.suffix.lower() == ".htm" and q.is_file()))
        else:
            pages.append(p)
    return pages


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2])
        return 2
    vornik = Path(argv[1]).resolve()
    missing = [p for p in READERS if shutil.which(p) is None]
    if missing:
        pkgs = " ".join(READERS[p] for p in missing)
        if os.environ.get("CI"):
            print(f"FAIL: the readers are not installed ({pkgs}); scripts/test.sh installs them")
            return 1
        print(f"SKIP: the readers are not installed; install with: scripts/deps.sh {pkgs}")
        return SKIP
    pages = find_pages(argv[2:])
    if not pages:
        print("FAIL: no page to convert")
        return 1

    work = Path(tempfile.mkdtemp(prefix="vornik-readers-"))
    failures = []
    try:
        docs = {}  # label -> (document path, page bytes)
        for n, page in enumerate(pages):
            label = str(page)
            here = work / f"p{n}"
            here.mkdir()
            name = page.name
            shutil.copyfile(page, here / name)
            run = subprocess.run([str(vornik), name], cwd=here, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
            out = here / (name[:name.rfind(".") + 1] + "RTF")
            if run.returncode != 0 or not out.is_file():
                failures.append(f"{label}: vornik exited {run.returncode}, document written: {out.is_file()}")
                continue
            doc = out.read_bytes()
            fault = structure_faults(doc)
            if fault:
                failures.append(f"{label}: document structure: {fault}")
            docs[label] = (out, page.read_bytes())

        # LibreOffice: one start for all documents, each under its own name,
        # in a profile of its own; a document it cannot load gives no text.
        batch = work / "lo-in"
        batch.mkdir()
        lo_out = work / "lo-out"
        inputs = {}
        for n, (label, (doc, _)) in enumerate(docs.items()):
            dst = batch / f"d{n}.rtf"
            shutil.copyfile(doc, dst)
            inputs[label] = dst

        def libreoffice(files, profile):
            cmd = ["soffice", f"-env:UserInstallation=file://{work / profile}", "--headless",
                   "--norestore", "--infilter=Rich Text Format",
                   "--convert-to", "txt:Text (encoded):UTF8", "--outdir", str(lo_out)]
            try:
                subprocess.run(cmd + [str(f) for f in files], cwd=work, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            except subprocess.TimeoutExpired:
                failures.append(f"LibreOffice did not finish in 600 s on {len(files)} document(s)")

        if inputs:
            libreoffice(list(inputs.values()), "lo-profile")
        for n, (label, dst) in enumerate(inputs.items()):
            if not (lo_out / (dst.stem + ".txt")).is_file():
                libreoffice([dst], f"lo-profile-{n}")  # once more, alone

        checked = 0
        for label, (doc, page) in docs.items():
            seen = VisibleText(page)
            expected_lo = words("".join(seen.lo), ascii_only=False)
            expected_ascii = words("".join(seen.ascii), ascii_only=True)

            txt = lo_out / (inputs[label].stem + ".txt")
            if not txt.is_file():
                failures.append(f"{label}: LibreOffice could not load the document")
            else:
                shown = words(txt.read_text(encoding="utf-8-sig", errors="replace"), ascii_only=False)
                verdict(label, "LibreOffice", expected_lo, shown, failures)

            run = subprocess.run(["unrtf", "--text", str(doc)], cwd=work, stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=60)
            text = run.stdout.decode("latin-1")
            # its own heading ends with a line of dashes
            head = text.find("-----------------\n")
            if head >= 0:
                text = text[head + 18:]
            # and it remarks on fonts missing from the font table in the text
            text = re.sub(r"### invalid font number \d+", " ", text)
            if run.returncode != 0:
                failures.append(f"{label}: unrtf exited {run.returncode}: "
                                f"{run.stderr.decode('latin-1').strip()[:200]}")
            else:
                verdict(label, "unrtf", expected_ascii, words(text, ascii_only=True), failures)
            checked += 1
        modern = modern_check(vornik, argv[2:], work, failures)
    finally:
        if os.environ.get("VORNIK_KEEP"):
            print(f"scratch kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)

    for f in failures:
        print("FAIL:", f)
    print(f"{len(pages)} pages converted, {checked} documents opened by LibreOffice and unrtf, "
          f"{modern} modern documents opened by LibreOffice, AbiWord and unrtf, {len(failures)} faults")
    return 1 if failures else 0


def verdict(label, reader, expected, shown, failures, threshold=THRESHOLD):
    if not expected:
        return
    common = lcs_length(expected, shown)
    share = common / len(expected)
    dice = 2 * common / (len(expected) + len(shown))
    print(f"{label}: {reader}: {common} of {len(expected)} words in order, similarity {dice:.3f}")
    if share < threshold:
        failures.append(f"{label}: {reader} shows {common} of {len(expected)} words in order "
                        f"({share:.3f}, similarity {dice:.3f}); lost: {missing_words(expected, shown)}")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
