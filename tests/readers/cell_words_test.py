#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that LibreOffice breaks no word of a table cell of the corpus.

Usage: cell_words_test.py VORNIK PAGE...

Every PAGE that has a table cell is converted with `VORNIK --modern`;
LibreOffice, started once for all of them, lays the documents out as PDF,
and pdftotext -bbox-layout gives the box of every word it drew.

The words of each cell are taken from the page itself (see Page): its
text split at blanks and after a hyphen, where a line may end (a slash
does not end a word; a no-break space does here, as pdftotext shows it
as a blank). A word of two characters or more is broken when LibreOffice
drew it as pieces on following lines, the first ending a line of its
cell and each other starting the next one, left of where the piece
before it ended (see pieces), and the PDF holds it whole fewer times
than the page shows it (so that two words that merely meet at a line's
end, "in" and "to", are not taken for "into"). A word wider than the page's text width, its cell's padding
taken away, is left out: nothing can keep it whole. So that the check
cannot pass by reading nothing, most of a page's cell words must be
found whole in the PDF (SHOWN).

Exit status: 0 when no word is broken, 1 when one is, 77 when LibreOffice
or pdftotext is not installed (CTest counts that as skipped) unless the
variable CI is set: there, missing readers are a failure.
"""

import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ElementTree
from collections import Counter
from pathlib import Path

SKIP = 77
# The share of a page's distinct cell words that the PDF must hold whole:
# pdftotext parts a word where its face changes ("<code>node</code>:").
SHOWN = 0.75
# A cell's padding on either side, in points (DEFAULT_GAP_TWIPS).
GAP_POINTS = 4.0
# A gap between two words of a line wider than this share of the line's
# height parts two cells: wider than a blank of any face (a monospace
# blank is 0.6 em, the line about 1.15 em), narrower than the padding of
# two cells side by side.
CELL_GAP = 0.65
# The elements whose content a browser does not show as text.
HIDDEN = {"head", "script", "style", "template", "noscript", "title"}
# Start or end tags that end a word: blocks, lines and cells.
SEPARATING = {"address", "article", "aside", "blockquote", "br", "caption", "dd", "div", "dl",
              "dt", "figcaption", "figure", "footer", "h1", "h2", "h3", "h4", "h5", "h6",
              "header", "hr", "img", "li", "main", "nav", "ol", "p", "pre", "section", "table",
              "tbody", "td", "tfoot", "th", "thead", "tr", "ul"}
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}


def words(text):
    """The words of a text, as a line may break it: at blanks, at a
    zero-width space and after a hyphen; and at a no-break space, which
    pdftotext shows as a blank."""
    text = unicodedata.normalize("NFKC", text.replace("\u00ad", "")).casefold()
    found = []
    for run in re.split(r"[ \t\n\r\f\u200b]+", text):
        found.extend(piece for piece in re.split(r"(?<=-)", run) if piece)
    return found


class Page(html.parser.HTMLParser):
    """The words a page shows (`shown`) and the words of each of its table
    cells (`cells`, a cell's own text: a nested table's cells are theirs),
    as a browser shows the page: without the content of scripts, style
    sheets and the head, nor of a closed <details> but its summary."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.shown = []
        self.cells = []
        self.text = []      # the text shown since the last word boundary
        self.hidden = []    # the open elements that hide their content
        self.tables = []    # per open table: the text of its open cell, or None
        self.details = []   # per open <details>: [open, inside its summary]

    def boundary(self):
        text = "".join(self.text)
        self.text = []
        found = words(text)
        self.shown.extend(found)
        # Only the innermost open cell owns the text.
        cell = self.open_cell()
        if cell is not None:
            cell.extend(found)

    def open_cell(self):
        if self.tables and self.tables[-1][0] is not None:
            return self.tables[-1][0]
        return None

    def close_cell(self):
        cell = self.open_cell()
        if cell is not None:
            self.cells.append(cell)
            self.tables[-1][0] = None

    def handle_starttag(self, tag, attrs):
        if tag in HIDDEN:
            if tag not in VOID:
                self.hidden.append(tag)
            return
        if tag in SEPARATING or tag in ("details", "summary"):
            self.boundary()
        if tag == "details":
            self.details.append([any(name == "open" for name, _ in attrs), False])
        elif tag == "summary" and self.details:
            self.details[-1][1] = True
        elif tag == "table":
            self.tables.append([None])
        elif tag in ("td", "th") and self.tables:
            self.close_cell()
            self.tables[-1][0] = []
        elif tag in ("tr", "tbody", "thead", "tfoot") and self.tables:
            self.close_cell()

    def handle_startendtag(self, tag, attrs):
        if tag in SEPARATING:
            self.boundary()

    def handle_endtag(self, tag):
        if self.hidden:
            if tag == self.hidden[-1]:
                self.hidden.pop()
            return
        if tag in SEPARATING or tag in ("details", "summary"):
            self.boundary()
        if tag == "details" and self.details:
            self.details.pop()
        elif tag == "summary" and self.details:
            self.details[-1][1] = False
        elif tag in ("td", "th", "tr") and self.tables:
            self.close_cell()
        elif tag == "table" and self.tables:
            self.close_cell()
            self.tables.pop()

    def handle_data(self, data):
        # A closed <details> shows only its summary.
        if not self.hidden and all(shown or summary for shown, summary in self.details):
            self.text.append(data)

    def close(self):
        super().close()
        self.boundary()
        while self.tables:
            self.close_cell()
            self.tables.pop()


def page_text(raw):
    """The text of a page's bytes, in the charset it names."""
    named = re.search(rb"charset\s*=\s*[\"']?([A-Za-z0-9_.:-]+)", raw[:4096])
    for charset in ([named.group(1).decode("ascii")] if named else []) + ["utf-8", "cp1252"]:
        try:
            return raw.decode({"shift_jis": "cp932", "gb2312": "gbk"}.get(charset.lower(),
                                                                        charset))
        except (LookupError, UnicodeDecodeError):
            continue
    return raw.decode("utf-8", errors="replace")


class Box:
    """A word as LibreOffice drew it: its text and its box, in points."""

    def __init__(self, text, page, x0, y0, x1, y1):
        self.text, self.page = text, page
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        # It begins or ends a line of its cell.
        self.first = self.last = False


def drawn_words(bbox_html):
    """The words of pdftotext -bbox-layout's output, split as words() splits
    text, each piece given its share of the word's box."""
    boxes = []
    root = ElementTree.fromstring(bbox_html)
    pages = [e for e in root.iter() if e.tag.endswith("}page") or e.tag == "page"]
    for number, page in enumerate(pages):
        for line in page.iter():
            if not line.tag.endswith("line"):
                continue
            drawn = []
            for word in line:
                if not word.tag.endswith("word") or not word.text:
                    continue
                x0, y0 = float(word.get("xMin")), float(word.get("yMin"))
                x1, y1 = float(word.get("xMax")), float(word.get("yMax"))
                parts = words(word.text)
                total = sum(len(p) for p in parts) or 1
                at = x0
                for part in parts:
                    width = (x1 - x0) * len(part) / total
                    drawn.append(Box(part, number, at, y0, at + width, y1))
                    at += width
            if drawn:
                drawn[0].first = drawn[-1].last = True
                # pdftotext joins into one line the cells of a row whose
                # lines meet: a gap wider than a blank parts them.
                for box, after in zip(drawn, drawn[1:]):
                    if after.x0 - box.x1 > CELL_GAP * (box.y1 - box.y0):
                        box.last = after.first = True
                boxes.extend(drawn)
    return boxes


def pieces(word, boxes_by_text, limit=8):
    """The boxes that show `word` in pieces on following lines, or None."""
    def follow(rest, previous, chain):
        if len(chain) > limit:
            return None
        height = previous.y1 - previous.y0
        for end in range(len(rest), 0, -1):
            for box in boxes_by_text.get(rest[:end], ()):
                if not box.first or (end < len(rest) and not box.last):
                    continue
                if box.page != previous.page or not previous.x1 > box.x0:
                    continue
                if not previous.y0 + height / 2 < box.y0 < previous.y1 + height / 2:
                    continue
                if end == len(rest):
                    return chain + [box]
                found = follow(rest[end:], box, chain + [box])
                if found:
                    return found
        return None

    for cut in range(len(word) - 1, 0, -1):
        for first in boxes_by_text.get(word[:cut], ()):
            if not first.last:
                continue
            found = follow(word[cut:], first, [first])
            if found:
                return found
    return None


def text_width_points(rtf):
    """The width between the margins of a document, in points."""
    def number(control, default):
        m = re.search(rb"\\" + control + rb"(\d+)", rtf)
        return int(m.group(1)) if m else default
    return (number(b"paperw", 12240) - number(b"margl", 1800) - number(b"margr", 1800)) / 20


def broken_words(page_file, rtf, bbox_html):
    """(word, piece texts) of every cell word of a page that LibreOffice
    broke, each once; and the share of the cell words found whole (None
    when the page shows no cell)."""
    page = Page()
    page.feed(page_text(page_file.read_bytes()))
    page.close()
    shown = Counter(page.shown)
    boxes = drawn_words(bbox_html)
    whole = Counter(box.text for box in boxes)
    by_text = {}
    for box in boxes:
        by_text.setdefault(box.text, []).append(box)
    widest = text_width_points(rtf) - 2 * GAP_POINTS
    found = []
    seen = set()
    held = 0
    for cell in page.cells:
        for word in cell:
            if len(word) < 2 or word in seen:
                continue
            seen.add(word)
            held += whole[word] > 0
            if whole[word] >= shown[word]:
                continue
            chain = pieces(word, by_text)
            if chain is None or sum(b.x1 - b.x0 for b in chain) > widest:
                continue
            found.append((word, [b.text for b in chain]))
    return found, held / len(seen) if seen else None


def has_cells(page_file):
    return re.search(rb"<t[dh][\s>]", page_file.read_bytes(), re.IGNORECASE) is not None


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2])
        return 2
    vornik = Path(argv[1]).resolve()
    missing = [p for p in ("soffice", "pdftotext") if shutil.which(p) is None]
    if missing:
        if os.environ.get("CI"):
            print("FAIL: not installed: " + ", ".join(missing))
            return 1
        print("SKIP: not installed: " + ", ".join(missing))
        return SKIP
    pages = [Path(p).resolve() for p in argv[2:] if has_cells(Path(p))]
    if not pages:
        print("FAIL: no page with a table cell")
        return 1
    failures = []
    with tempfile.TemporaryDirectory(prefix="vornik-cells-") as scratch:
        work = Path(scratch)
        docs = {}
        for page in pages:
            doc = work / (page.stem + ".rtf")
            run = subprocess.run([str(vornik), "--modern", "-q", "-o", str(doc),
                                  f"--trace={work / (page.stem + '.trace')}", str(page)],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, timeout=60, check=False)
            if run.returncode != 0 or not doc.exists():
                failures.append(f"{page.name}: vornik failed ({run.returncode}): "
                                f"{run.stderr.decode(errors='replace').strip()}")
                continue
            docs[page] = doc
        out = work / "pdf"
        subprocess.run(["soffice", f"-env:UserInstallation=file://{work / 'profile'}",
                        "--headless", "--norestore", "--infilter=Rich Text Format",
                        "--convert-to", "pdf", "--outdir", str(out)] +
                       [str(d) for d in docs.values()],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=600, check=False)
        for page, doc in docs.items():
            pdf = out / (doc.stem + ".pdf")
            if not pdf.exists():
                failures.append(f"{page.name}: LibreOffice did not lay it out")
                continue
            bbox = subprocess.run(["pdftotext", "-bbox-layout", str(pdf), "-"],
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                                  check=False)
            if bbox.returncode != 0:
                failures.append(f"{page.name}: pdftotext failed ({bbox.returncode})")
                continue
            found, held = broken_words(page, doc.read_bytes(), bbox.stdout)
            if held is None:
                print(f"{page.name}: shows no cell (a closed <details> may hold them)")
            elif held < SHOWN:
                failures.append(f"{page.name}: only {held:.0%} of its cell words found whole")
            for word, chain in found:
                failures.append(f"{page.name}: {word!r} broken as {' | '.join(chain)}")
    for failure in failures:
        print(failure)
    print(f"{len(pages)} pages with tables, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
