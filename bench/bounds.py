#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Pages that repeat one element without text, or one huge attribute, and
what the modern reading costs on them: its peak memory, its time and the
size of the document, as a filter (vornik --modern - < page) and on a file
(vornik --modern page.html). Every page's memory is meant to stay under the
same bound at any size.

Usage: bench/bounds.py [--vornik PROGRAM] [--sizes "10 100"] [--pages "cells ..."]
                       [--no-file] [--keep DIR]

  --vornik PROGRAM  the program measured (default build/rel/vornik)
  --sizes LIST      page sizes in MB (default "10 100")
  --pages LIST      which pages (default all): cells, nested-cells, rows,
                    items, items-in-cell, item-values, empty-lists,
                    bookmarks, ids, ids-in-cell, style, empty-styles,
                    rowspan
  --no-file         the filter run only
  --keep DIR        write the pages into DIR and leave them there

The peak is /usr/bin/time's maximum resident set size.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each page: what opens it, the piece repeated, what closes it.
PAGES = {
    "cells": ("<table><tr>", "<td>", "</table>"),
    "nested-cells": ("<table><tr><td><table><tr>", "<td>", "</table></table>"),
    "rows": ("<table>", "<tr><td>", "</table>"),
    "items": ("<ul>", "<li>", "</ul>"),
    "items-in-cell": ("<table><tr><td><ul>", "<li>", "</ul></table>"),
    "item-values": ("<ol>", "<li value=1>", "</ol>"),
    "empty-lists": ("", "<ol></ol>", ""),
    "bookmarks": ("", "<a name=n></a>", ""),
    "ids": ("", "<p id=n>", ""),
    "ids-in-cell": ("<table><tr><td>", "<b id=n></b>", "</table>"),
    "style": ('<p style="', "color:red;", '">x'),
    "empty-styles": ("", '<span style="">x</span>', ""),
    "rowspan": ("<table><tr>" + "<td rowspan=2147483647>a" * 63, "<tr>", "</table>"),
}


def write_page(path, page, megabytes):
    head, piece, tail = PAGES[page]
    size = megabytes * 1000 * 1000
    count = max(1, (size - len(head) - len(tail)) // len(piece))
    block = piece * max(1, 65536 // len(piece))
    per_block = len(block) // len(piece)
    with open(path, "w", encoding="ascii") as out:
        out.write(head)
        left = count
        while left >= per_block:
            out.write(block)
            left -= per_block
        out.write(piece * left)
        out.write(tail)


def measured(command, stdin_path, stdout_path, cwd):
    with open(stdin_path, "rb") as stdin, open(stdout_path, "wb") as stdout:
        run = subprocess.run(["/usr/bin/time", "-v"] + command, stdin=stdin, stdout=stdout,
                             stderr=subprocess.PIPE, cwd=cwd, check=False)
    peak = seconds = None
    for line in run.stderr.decode("latin-1").splitlines():
        line = line.strip()
        if line.startswith("Maximum resident set size (kbytes):"):
            peak = int(line.split(":")[1])
        if line.startswith("Elapsed (wall clock) time"):
            clock = line.split(": ", 1)[1].split(":")
            seconds = sum(float(p) * 60 ** i for i, p in enumerate(reversed(clock)))
    return run.returncode, peak, seconds


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--vornik", default=os.path.join(ROOT, "build", "rel", "vornik"))
    parser.add_argument("--sizes", default="10 100")
    parser.add_argument("--pages", default=" ".join(PAGES))
    parser.add_argument("--no-file", action="store_true")
    parser.add_argument("--keep")
    parser.add_argument("-h", "--help", action="store_true")
    args = parser.parse_args()
    if args.help:
        print(__doc__)
        return 0
    if not os.path.exists("/usr/bin/time"):
        print("/usr/bin/time is needed (apt-get install time)", file=sys.stderr)
        return 2
    vornik = os.path.abspath(args.vornik)
    work = args.keep or tempfile.mkdtemp(prefix="vornik-bounds.")
    os.makedirs(work, exist_ok=True)
    failed = False
    try:
        print(f"{'page':14} {'MB':>4} {'run':6} {'peak MB':>8} {'seconds':>8} {'document':>14}")
        for megabytes in (int(s) for s in args.sizes.split()):
            for page in args.pages.split():
                name = f"{page}-{megabytes}.html"
                path = os.path.join(work, name)
                write_page(path, page, megabytes)
                runs = [("filter", ["--modern", "-"], path, os.path.join(work, "out.rtf"))]
                if not args.no_file:
                    runs.append(("file", ["--modern", name], os.devnull, os.devnull))
                for run, options, stdin, stdout in runs:
                    status, peak, seconds = measured([vornik] + options, stdin, stdout, work)
                    document = os.path.join(work, "out.rtf" if run == "filter" else
                                            name[:-len(".html")] + ".RTF")
                    size = os.path.getsize(document) if os.path.exists(document) else 0
                    failed |= status != 0
                    print(f"{page:14} {megabytes:4} {run:6} {peak / 1024:8.1f} {seconds:8.2f} "
                          f"{size:14,}" + ("" if status == 0 else f"  exit {status}"), flush=True)
                    if os.path.exists(document):
                        os.remove(document)
                if not args.keep:
                    os.remove(path)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
