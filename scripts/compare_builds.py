#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares what two builds of the program give for the same pages.

Usage: scripts/compare_builds.py OLD_BINARY NEW_BINARY [--random N] [--seed S]

Every fixture, example and corpus page, and N seeded random pages, are
converted by both programs in both readings, as a file run (the document,
the trace, standard output and error, the exit status) and as a filter
(standard input to standard output). Prints each difference and exits 1
when there is one; a change that must move no byte shows none.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TAGS = ["p", "b", "i", "u", "em", "strong", "h1", "h2", "h3", "ul", "ol", "li", "table",
        "tr", "td", "th", "a", "img", "br", "hr", "pre", "code", "font", "center", "div",
        "span", "title", "head", "body", "html", "script", "style", "sup", "sub", "dl",
        "dt", "dd", "blockquote", "tt", "caption", "thead", "tbody", "tfoot", "s", "xmp"]
ATTRS = ['href="x.htm"', 'name="n"', 'size="5"', 'size=+2', 'face="Arial"',
         'width="50%"', 'width=200', 'align=center', 'align="right"', 'colspan=2',
         'rowspan=3', 'src="pic.gif"', 'alt="a picture"', 'border=1', 'start=4',
         'type="a"', 'style="color:red;font-weight:bold;text-align:end"', 'bgcolor=#ff0',
         'color="blue"', 'valign=top', 'id="k"']
WORDS = ["hello", "caf\xe9", "&amp;", "&eacute;", "&#233;", "&#x2014;", "&nbsp;", "{", "}",
         "\\", "a  b", "\t", "\r\n", "\n", "&lt;", "&bogus;", "\u00e9".encode().decode("latin-1"),
         "<!-- c -->", "<!DOCTYPE html>", "\x00", "\x1a", "&#128512;", "x" * 300]


def random_page(rng):
    parts = []
    for _ in range(rng.randint(1, 120)):
        r = rng.random()
        if r < 0.35:
            tag = rng.choice(TAGS)
            attrs = " ".join(rng.sample(ATTRS, rng.randint(0, 3)))
            parts.append(f"<{tag} {attrs}>" if attrs else f"<{tag}>")
        elif r < 0.55:
            parts.append(f"</{rng.choice(TAGS)}>")
        elif r < 0.6:
            parts.append(rng.choice(["<", ">", "<p", "</", "<!", "&", "<a href=", '"']))
        else:
            parts.append(rng.choice(WORDS) + rng.choice([" ", "", "\n"]))
    return "".join(parts).encode("latin-1", "replace")


def run(binary, args, cwd, stdin_bytes=None):
    proc = subprocess.run([binary] + args, cwd=cwd, input=stdin_bytes or b"",
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return proc.returncode, proc.stdout, proc.stderr


def outcome(binary, page_path, modern):
    work = tempfile.mkdtemp(prefix="vornik-compare-")
    try:
        name = "page.htm"
        shutil.copy(page_path, os.path.join(work, name))
        for extra in ("pic.gif",):
            src = os.path.join(os.path.dirname(page_path), extra)
            if os.path.exists(src):
                shutil.copy(src, work)
        flags = ["--modern"] if modern else []
        status, out, err = run(binary, flags + [name], work)
        files = {}
        for entry in sorted(os.listdir(work)):
            if entry in (name, "pic.gif"):
                continue
            with open(os.path.join(work, entry), "rb") as f:
                files[entry] = f.read()
        with open(page_path, "rb") as f:
            page = f.read()
        fstatus, fout, ferr = run(binary, flags + ["-"], work, page)
        return {"status": status, "stdout": out, "stderr": err, "files": files,
                "filter": (fstatus, fout, ferr)}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def pages(random_count, seed):
    found = []
    for top in ("tests/fixtures", "examples", "tests/corpus/pages"):
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for n in sorted(names):
                if n.endswith((".htm", ".html")):
                    found.append(os.path.join(folder, n))
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="vornik-random-")
    for i in range(random_count):
        path = os.path.join(work, f"random{i:04}.htm")
        with open(path, "wb") as f:
            f.write(random_page(rng))
        found.append(path)
    return found, work


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old", type=os.path.abspath)
    parser.add_argument("new", type=os.path.abspath)
    parser.add_argument("--random", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    found, work = pages(args.random, args.seed)
    differences = 0
    compared = 0
    try:
        for page in found:
            for modern in (False, True):
                a = outcome(args.old, page, modern)
                b = outcome(args.new, page, modern)
                compared += 1
                if a != b:
                    differences += 1
                    keys = [k for k in a if a[k] != b[k]]
                    print(f"DIFFERS: {page} {'--modern' if modern else 'default'}: {keys}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(found)} pages, {compared} runs of each build compared, {differences} differ")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
