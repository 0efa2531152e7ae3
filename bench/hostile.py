#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Hostile pages and careless calls, and what the modern reading costs on
each: exit status, peak memory, time and the size of the document, on a
file run (vornik --modern page.html) and through the filter
(vornik --modern - < page.html), for one or more builds side by side.

Usage: bench/hostile.py [--vornik PROGRAM]... [--cases "text cells ..."]
                        [--sizes "10 100"] [--timeout SECONDS] [--keep DIR]

  --vornik PROGRAM  a build measured (repeat it to compare builds; default
                    build/rel/vornik)
  --cases LIST      which cases (default all, see CASES below)
  --sizes LIST      the page sizes in MB of the cases that have one
                    (default "10 100")
  --timeout SECONDS a run still going then is stopped and shown as such
                    (default 60)
  --repeat N        run each N times, and show the fastest run (default 1)
  --keep DIR        write the pages into DIR and leave them there

The pages are written here, never kept in the repository. The peak is
/usr/bin/time's maximum resident set size. Runs as root take an ordinary
user (setpriv) for the unreadable input.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_repeated(path, head, piece, tail, size):
    """head, then piece as many times as fill `size` bytes, then tail."""
    count = max(1, (size - len(head) - len(tail)) // len(piece))
    block = piece * max(1, 65536 // len(piece))
    per_block = len(block) // len(piece)
    with open(path, "wb") as out:
        out.write(head)
        left = count
        while left >= per_block:
            out.write(block)
            left -= per_block
        out.write(piece * left)
        out.write(tail)


def png(width, height, rows):
    """A PNG of 8-bit RGB pixels: the header says width x height, `rows`
    are the image data's filtered rows (fewer than the height for a header
    that claims more than the file holds)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def gif(extension_blocks):
    """A 1 x 1 GIF whose image follows the extension blocks given."""
    head = b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff"
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00"
    return head + extension_blocks + image + b"\x3b"


def comment_blocks(count, size):
    """`count` comment extensions of one sub-block of `size` bytes each."""
    one = b"\x21\xfe" + bytes([size]) + b"c" * size + b"\x00"
    return one * count


def one_byte_sub_blocks(total):
    """One comment extension of `total` one-byte sub-blocks."""
    return b"\x21\xfe" + b"\x01c" * total + b"\x00"


class Case:
    """A page or a call: write(work, megabytes) writes its files and gives
    its runs, each (label, arguments, stdin or None, prefix)."""

    def __init__(self, name, sized, write, note="", look_for=""):
        self.name, self.sized, self.write, self.note = name, sized, write, note
        # A word of the diagnostic line shown (the runs then show them, -v).
        self.look_for = look_for


def page_case(name, head, piece, tail, note=""):
    def write(work, megabytes):
        page = os.path.join(work, f"{name}.html")
        write_repeated(page, head, piece, tail, megabytes * 1000 * 1000)
        return [("file", ["--modern", "-f", f"{name}.html"], None, []),
                ("filter", ["--modern", "-"], page, [])]
    return Case(name, True, write, note)


def count_case(name, head, piece, tail, count, note=""):
    """A page of `count` pieces, whatever its size."""
    def write(work, _):
        page = os.path.join(work, f"{name}.html")
        write_repeated(page, head, piece, tail, len(head) + len(tail) + count * len(piece))
        return [("file", ["--modern", "-f", f"{name}.html"], None, []),
                ("filter", ["--modern", "-"], page, [])]
    return Case(name, False, write, note)


def ordinary(work, megabytes):
    """The benchmark's page of paragraphs dense with tags: what an ordinary
    page of the same size costs."""
    generate = os.path.join(ROOT, "build", "rel", "bench", "vornik_bench_generate")
    page = os.path.join(work, "ordinary.html")
    subprocess.run([generate, "tags", str(megabytes), "1", page], check=True)
    return [("file", ["--modern", "-f", "ordinary.html"], None, []),
            ("filter", ["--modern", "-"], page, [])]


def references(work, _):
    """2,000 references to one PNG of 1 MB, in a page of about 30 KB."""
    rows = bytearray()
    seed = 1
    for _ in range(600):
        rows.append(0)
        for _ in range(600 * 3):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            rows.append(seed >> 16 & 0xFF)
    with open(os.path.join(work, "big.png"), "wb") as out:
        out.write(png(600, 600, bytes(rows)))
    with open(os.path.join(work, "refs.html"), "w", encoding="ascii") as out:
        out.write("<p>" + "<img src=big.png>" * 2000)
    return [("file", ["--modern", "-f", "refs.html"], None, []),
            ("filter", ["--modern", "--images-from=.", "-"], os.path.join(work, "refs.html"), [])]


def rowspan(work, _):
    page = os.path.join(work, "rowspan.html")
    write_repeated(page, b"<table><tr>" + b"<td rowspan=2147483647>a" * 63, b"<tr>", b"</table>",
                   800 * 1000)
    return [("file", ["--modern", "-f", "rowspan.html"], None, []),
            ("filter", ["--modern", "-"], page, [])]


def gif_case(name, blocks, note=""):
    def write(work, _):
        with open(os.path.join(work, f"{name}.gif"), "wb") as out:
            out.write(gif(blocks()))
        with open(os.path.join(work, f"{name}.html"), "w", encoding="ascii") as out:
            out.write(f"<p><img src={name}.gif alt=gif>")
        return [("file", ["--modern", "-f", f"{name}.html"], None, [])]
    return Case(name, False, write, note, "image")


def fifo(work, _):
    os.mkfifo(os.path.join(work, "fifo.png"))
    with open(os.path.join(work, "fifo.html"), "w", encoding="ascii") as out:
        out.write("<p>before<img src=fifo.png alt=fifo>after")
    return [("file", ["--modern", "-f", "fifo.html"], None, [])]


def two_inputs(work, _):
    for name in ("page.htm", "page.html", "b.htm"):
        with open(os.path.join(work, name), "w", encoding="ascii") as out:
            out.write(f"<p>{name}")
    with open(os.path.join(work, "b.RTF"), "w", encoding="ascii") as out:
        out.write("the input b.RTF")
    return [("page.htm page.html", ["--modern", "-f", "page.htm", "page.html"], None, []),
            ("b.RTF b.htm", ["--modern", "-f", "b.RTF", "b.htm"], None, [])]


def huge_png(work, _):
    # Its first rows only: a reader that lays it out decodes them all.
    with open(os.path.join(work, "huge.png"), "wb") as out:
        out.write(png(30000, 30000, bytes(30000 * 3 + 1) * 16))
    with open(os.path.join(work, "huge.html"), "w", encoding="ascii") as out:
        out.write("<p><img src=huge.png alt=huge>")
    return [("file", ["--modern", "-f", "huge.html"], None, [])]


def unreadable(work, _):
    with open(os.path.join(work, "locked.htm"), "w", encoding="ascii") as out:
        out.write("<p>x")
    os.chmod(os.path.join(work, "locked.htm"), 0)
    os.chmod(work, 0o777)
    prefix = (["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
              if os.geteuid() == 0 else [])
    return [("file", ["--modern", "-n", "locked.htm"], None, prefix)]


def attributes_case(name, count):
    """One element of `count` attributes of distinct names (the parser
    compares each with those before it: duplicated names cost it less)."""
    def write(work, _):
        page = os.path.join(work, f"{name}.html")
        with open(page, "w", encoding="ascii") as out:
            out.write("<p")
            for start in range(0, count, 10000):
                out.write("".join(f" a{k}=1" for k in range(start, min(count, start + 10000))))
            out.write(">x")
        return [("file", ["--modern", "-f", f"{name}.html"], None, []),
                ("filter", ["--modern", "-"], page, [])]
    return Case(name, False, write)


CASES = [
    Case("ordinary", True, ordinary, "the benchmark's page dense with tags"),
    page_case("text", b"<p>", b"x" * 10, b""),
    page_case("cells", b"<table><tr>", b"<td>", b"</table>"),
    page_case("items", b"<ul>", b"<li>", b"</ul>"),
    page_case("bookmarks", b"", b"<a name=n></a>", b""),
    page_case("style", b'<p style="', b"color:red;", b'">x'),
    page_case("title", b'<p title="', b"x" * 10, b'">x'),
    page_case("alt", b'<img alt="', b"x" * 10, b'">x'),
    page_case("href", b'<a href="', b"x" * 10, b'">x</a>'),
    page_case("comment", b"<p>a<!--", b"x" * 10, b"-->b"),
    page_case("tags-256", b"",
              b"<p" + "".join(f" a{k}=1" for k in range(256)).encode() + b">x</p>\n", b""),
    page_case("tags-512", b"",
              b"<p" + "".join(f" a{k}=1" for k in range(512)).encode() + b">x</p>\n", b""),
    count_case("bookmarks-2M", b"", b"<a name=n></a>", b"", 2000000),
    page_case("tags-1000", b"",
              b"<p" + "".join(f" a{k}=1" for k in range(1000)).encode() + b">x</p>\n", b""),
    attributes_case("attributes-20k", 20000),
    attributes_case("attributes-80k", 80000),
    attributes_case("attributes-10M", 10000000),
    Case("references", False, references, "2,000 references to one 1 MB PNG", "image"),
    Case("rowspan", False, rowspan, "an 800 KB page of rows under rowspan=2147483647"),
    gif_case("gif-comments", lambda: comment_blocks(20000, 255)),
    gif_case("gif-sub-blocks-2M", lambda: one_byte_sub_blocks(1000000)),
    gif_case("gif-sub-blocks-26M", lambda: one_byte_sub_blocks(13000000)),
    Case("fifo", False, fifo, "a FIFO named as a picture", "image"),
    Case("two-inputs", False, two_inputs, "two inputs of one call to one output"),
    Case("huge-png", False, huge_png, "a 30000 x 30000 PNG", "image"),
    Case("unreadable", False, unreadable, "an input the user may not read"),
]


def measured(command, stdin_path, cwd, timeout, look_for=""):
    """Runs `command` under /usr/bin/time, stopped by timeout(1) after
    `timeout` seconds (a run blocked in the kernel is stopped too)."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    out_path = os.path.join(cwd, "filter.out")
    try:
        with open(out_path, "wb") as stdout:
            run = subprocess.run(["/usr/bin/time", "-v", "timeout", "-s", "KILL", str(timeout)] +
                                 command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                                 cwd=cwd, check=False)
    finally:
        if stdin_path:
            stdin.close()
    peak = seconds = None
    message = ""
    for line in run.stderr.decode("latin-1").replace("|", "/").splitlines():
        text = line.strip()
        if text.startswith("Maximum resident set size (kbytes):"):
            peak = int(text.split(":")[1])
        elif text.startswith("Elapsed (wall clock) time"):
            clock = text.split(": ", 1)[1].split(":")
            seconds = sum(float(p) * 60 ** i for i, p in enumerate(reversed(clock)))
        elif not message and (text.startswith("vornik:") or
                              (look_for and look_for in text.lower())):
            message = text
    if run.returncode == 137:
        message = f"still running after {timeout:g} s: stopped"
    return run.returncode, peak, seconds, os.path.getsize(out_path), message


def documents(work):
    return {name: os.path.getsize(os.path.join(work, name))
            for name in os.listdir(work) if name.upper().endswith(".RTF")}


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--vornik", action="append")
    parser.add_argument("--cases", default=" ".join(c.name for c in CASES))
    parser.add_argument("--sizes", default="10 100")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--keep")
    parser.add_argument("-h", "--help", action="store_true")
    args = parser.parse_args()
    if args.help:
        print(__doc__)
        return 0
    if not os.path.exists("/usr/bin/time"):
        print("/usr/bin/time is needed (apt-get install time)", file=sys.stderr)
        return 2
    programs = [os.path.abspath(p) for p in (args.vornik or
                                             [os.path.join(ROOT, "build", "rel", "vornik")])]
    wanted = args.cases.split()
    base = args.keep or tempfile.mkdtemp(prefix="vornik-hostile.")
    print("| case | MB | run | build | exit | peak MB | seconds | document bytes | message |")
    print("|---|---|---|---|---|---|---|---|---|")
    try:
        for case in CASES:
            if case.name not in wanted:
                continue
            for megabytes in ([int(s) for s in args.sizes.split()] if case.sized else [0]):
                work = os.path.join(base, f"{case.name}-{megabytes}")
                shutil.rmtree(work, ignore_errors=True)
                os.makedirs(work)
                runs = case.write(work, megabytes)
                page_files = set(os.listdir(work))
                for label, options, stdin, prefix in runs:
                    for program in programs:
                        verbose = ["-v"] if case.look_for else []
                        best = None
                        for _ in range(args.repeat):
                            run = measured(prefix + [program] + verbose + options, stdin, work,
                                           args.timeout, case.look_for)
                            made = {n: s for n, s in documents(work).items()
                                    if n not in page_files}
                            if best is None or (run[2] or 0) < (best[2] or 0):
                                best = run
                            if run[0] == 137:
                                break
                        run_status, peak, seconds, out_size, message = best
                        if stdin is None:
                            size = ", ".join(f"{n} {s:,}" for n, s in sorted(made.items()))
                            if "b.RTF" in page_files:
                                with open(os.path.join(work, "b.RTF"), "rb") as f:
                                    kept = f.read() == b"the input b.RTF"
                                size += "" if kept else " (the input b.RTF replaced)"
                        else:
                            size = f"{out_size:,}"
                        for name in made:
                            os.remove(os.path.join(work, name))
                        build = os.path.basename(os.path.dirname(program)) or program
                        print(f"| {case.name} | {megabytes or ''} | {label} | {build} | "
                              f"{'' if run_status is None else run_status} | "
                              f"{'' if peak is None else f'{peak / 1024:.1f}'} | "
                              f"{'' if seconds is None else f'{seconds:.2f}'} | {size or '-'} | "
                              f"{message} |", flush=True)
                if not args.keep:
                    shutil.rmtree(work, ignore_errors=True)
    finally:
        if not args.keep:
            shutil.rmtree(base, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
