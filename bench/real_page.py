#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a large page made of real ones for the benchmark.

    bench/real_page.py MEGABYTES OUTPUT

The bodies of the documentation pages of tests/corpus/pages (those copied
from Debian's packages, not the corpus' own pages) follow each other,
again and again in the same order, inside one html and body, until the
page holds at least MEGABYTES * 1,000,000 bytes: one document, as a page
that ends with </html> ends its document wherever more follows.
"""
import pathlib
import re
import sys


def bodies(corpus):
    for page in sorted(corpus.glob("*.html")):
        if page.name.startswith("own-"):
            continue
        data = page.read_bytes()
        start = re.search(rb"<body[^>]*>", data, re.IGNORECASE)
        end = data.lower().rfind(b"</body>")
        body = data[start.end() if start else 0:end if end >= 0 else len(data)]
        # The end of a page's html, wherever a page writes it.
        yield re.sub(rb"</?(html|body)\b[^>]*>", b"", body, flags=re.IGNORECASE)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    size = int(sys.argv[1]) * 1_000_000
    corpus = pathlib.Path(__file__).resolve().parent.parent / "tests" / "corpus" / "pages"
    parts = list(bodies(corpus))
    with open(sys.argv[2], "wb") as out:
        out.write(b'<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Real pages</title>'
                  b"</head><body>\n")
        written = 0
        while written < size:
            for part in parts:
                out.write(part)
                written += len(part)
                if written >= size:
                    break
        out.write(b"\n</body></html>\n")


if __name__ == "__main__":
    main()
