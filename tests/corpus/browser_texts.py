#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes what Chromium shows of corpus pages (their innerText) into
browser/NAME.txt, the text the readers test expects LibreOffice and AbiWord
to read back from the modern reading's document of NAME.html.

Usage: browser_texts.py PAGE...   (needs Debian's chromium and the project's
../shared/tools/browser_text.py; run it again when a page changes)
"""
import importlib.util
import os
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOOL = HERE.parents[2] / "shared" / "tools" / "browser_text.py"


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-3])
        return 2
    spec = importlib.util.spec_from_file_location("browser_text", TOOL)
    tool = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(tool)
    scratch = tempfile.mkdtemp(prefix="browser_texts.")
    browsers = tool.Browsers(scratch, 1)
    try:
        for page in argv[1:]:
            shown, why = browsers.read(os.path.abspath(page), False, 60)
            if shown is None:
                print(f"{page}: the browser failed ({why})")
                return 1
            out = HERE / "browser" / (Path(page).stem + ".txt")
            out.write_text(shown["t"], encoding="utf-8")
            print(f"{out.relative_to(HERE)}: {shown['cs']}, {len(shown['t'].split())} words")
    finally:
        browsers.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
