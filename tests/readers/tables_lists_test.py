#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads back the modern reading's tables and lists with real RTF readers.

Usage: tables_lists_test.py DOCUMENTS_PROGRAM

DOCUMENTS_PROGRAM (tables_lists_documents) writes small documents made of
the tables and lists the modern reading writes. Then:

- LibreOffice turns each into HTML: every table must come out with the
  rows and cells per row that tables.expected lists (merged cells shown
  once, nested tables inside their cells), and every list item as an
  <li> of an <ol> or <ul>;
- LibreOffice turns lists.rtf into text, where it writes the markers it
  shows: each item's marker must be the one its \\listtext carries
  (LibreOffice's text shows every bullet as the bullet of its level, so
  for bullets only a bullet is required);
- AbiWord opens every document and shows the text of its last paragraph.

Exit status: 0 when every check passes, 1 when one fails, 77 when the
readers are not installed (CTest counts that as skipped) unless the
variable CI is set: there, missing readers are a failure.
"""

import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIP = 77
DOCUMENTS = ["tables", "lists", "big"]
BULLETS = "\u2022\u25e6\u25aa"
# The level text of a bullet that shows nothing.
NOTHING_BULLET = "{\\leveltext\\'01\\u160 \\'a0;}"


class Tables(html.parser.HTMLParser):
    """Each table of an HTML page, in the order of its start tag, as the
    number of cells of each of its rows; and the page's list items."""

    def __init__(self):
        super().__init__()
        self.tables = []
        self.open = []
        self.lists = 0
        self.items_in_lists = 0

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables.append([])
            self.open.append(self.tables[-1])
        elif tag == "tr" and self.open:
            self.open[-1].append(0)
        elif tag in ("td", "th") and self.open and self.open[-1]:
            self.open[-1][-1] += 1
        elif tag in ("ol", "ul"):
            self.lists += 1
        elif tag == "li" and self.lists > 0:
            self.items_in_lists += 1

    def handle_endtag(self, tag):
        if tag == "table" and self.open:
            self.open.pop()
        elif tag in ("ol", "ul") and self.lists > 0:
            self.lists -= 1


def rtf_text(fragment):
    """The characters an RTF fragment of the documents shows."""
    fragment = re.sub(r"\\u(-?\d+) ?(\\'[0-9a-f]{2}|.)?",
                      lambda m: chr(int(m.group(1)) % 65536), fragment)
    fragment = re.sub(r"\\'([0-9a-f]{2})",
                      lambda m: bytes([int(m.group(1), 16)]).decode("cp1252"), fragment)
    return re.sub(r"\\[a-z]+-?\d* ?", "", fragment)


def list_items(rtf):
    """(marker, text) of every list item of a document."""
    items = []
    for m in re.finditer(r"\\ls\d+\\ilvl\d[^ ]* (\{\\listtext (.*?)\\tab\})?(.*?)(\\par|\\cell)", rtf):
        items.append((rtf_text(m.group(2) or ""), rtf_text(m.group(3))))
    return items


def soffice(profile, target, out, files):
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                    "--norestore", "--infilter=Rich Text Format", "--convert-to", target,
                    "--outdir", str(out)] + [str(f) for f in files],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600, check=False)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    missing = [r for r in ("soffice", "abiword") if shutil.which(r) is None]
    if missing:
        print("readers not installed: " + ", ".join(missing))
        return 1 if os.environ.get("CI") else SKIP
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        work = Path(scratch)
        subprocess.run([sys.argv[1], str(work)], check=True)
        files = [work / f"{name}.rtf" for name in DOCUMENTS]
        out = work / "out"
        soffice(work / "profile", "html", out, files)
        soffice(work / "profile", "txt:Text (encoded):UTF8", out, [work / "lists.rtf"])

        pages = {}
        for name in DOCUMENTS:
            page = out / f"{name}.html"
            if not page.exists():
                failures.append(f"{name}: LibreOffice did not read it")
                continue
            pages[name] = Tables()
            pages[name].feed(page.read_text(encoding="utf-8", errors="replace"))

        if "tables" in pages:
            expected = [[int(n) for n in line.split()]
                        for line in (work / "tables.expected").read_text().splitlines()]
            if pages["tables"].tables != expected:
                failures.append(f"tables: rows and cells {pages['tables'].tables}, expected {expected}")
        if "big" in pages:
            shapes = pages["big"].tables
            if shapes != [[10] * 1000, [63]]:
                failures.append("big: rows and cells " +
                                str([(len(t), sorted(set(t))) for t in shapes]))

        rtf = (work / "lists.rtf").read_text(encoding="cp1252")
        items = list_items(rtf)
        if "lists" in pages and pages["lists"].items_in_lists != len(items):
            failures.append(f"lists: {pages['lists'].items_in_lists} list items read back "
                            f"of {len(items)}")
        text = out / "lists.txt"
        lines = text.read_text(encoding="utf-8-sig").splitlines() if text.exists() else []
        shown = {}
        for _, item in items:
            for line in lines:
                if line.endswith(item):
                    shown[item] = line[:-len(item)].strip()
                    break
        for marker, item in items:
            seen = shown.get(item)
            if seen is None:
                failures.append(f"lists: item {item!r} not shown as a list item")
            elif marker and marker in BULLETS:
                if seen not in BULLETS:
                    failures.append(f"lists: item {item!r} shows {seen!r}, not a bullet")
            elif not marker and seen in BULLETS and NOTHING_BULLET in rtf:
                # An unordered list's item without a marker is in a bullet
                # level whose bullet is a no-break space, which the text
                # writes as the bullet of any bullet level (its layout
                # shows the space).
                pass
            elif seen != marker:
                failures.append(f"lists: item {item!r} shows {seen!r}, its text says {marker!r}")

        for name in DOCUMENTS:
            result = subprocess.run(["abiword", "--to=txt", "-o", str(out / f"{name}.abw.txt"),
                                     str(work / f"{name}.rtf")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    timeout=300, check=False)
            shown_text = out / f"{name}.abw.txt"
            last = rtf_text(re.findall(r"\\pard ([^\\]*)\\par", (work / f"{name}.rtf").read_text(
                encoding="cp1252"))[-1])
            if result.returncode != 0 or not shown_text.exists() or \
                    last not in shown_text.read_text(encoding="utf-8", errors="replace"):
                failures.append(f"{name}: AbiWord did not open it (exit {result.returncode})")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
