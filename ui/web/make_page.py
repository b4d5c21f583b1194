#!/usr/bin/env python3
"""Writes the site's index.html: the page (site/index.html) with its scripts and its program in it.

Each <script src="NAME" data-inline></script> of the page becomes a <script> holding the FILE
given whose name is NAME, and the page's Content-Security-Policy allows exactly these scripts
by their SHA-256 hashes, beside 'self'. Each <script type="application/octet-stream"
data-base64="NAME"></script> (a data block, which runs nothing) gets the FILE named NAME as
base64. A file the page fetches waits, in Chromium, for the browser process to say whether it
holds compiled code for it, and a script file or a WebAssembly module in the page does not.

Each script starts with the comment that asks V8 to compile all its functions with the script
(//# allFunctionsCalledOnLoad, which other engines read as a comment): nearly all of them run
as the program starts, and one by one as each is first called, they were compiled in the middle
of the program's start.

Usage: make_page.py PAGE OUTPUT FILE...
"""

import base64
import hashlib
import os
import re
import sys

SCRIPT = re.compile(r'<script src="([^"]+)" data-inline></script>')
DATA = re.compile(r'(<script type="application/octet-stream"[^>]* data-base64="([^"]+)"[^>]*>)(</script>)')
POLICY_SCRIPTS = "script-src 'self'"
EAGER = "//# allFunctionsCalledOnLoad\n"


def fail(message):
    print(f"make_page.py: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) < 4:
        fail("usage: make_page.py PAGE OUTPUT FILE...")
    page_path, output = sys.argv[1:3]
    files = {os.path.basename(path): path for path in sys.argv[3:]}
    with open(page_path, encoding="utf-8") as page:
        html = page.read()
    hashes = []

    def read(name, mode):
        if name not in files:
            fail(f"{page_path} names the file {name}, which is not among those given")
        try:
            with open(files[name], mode, **({} if "b" in mode else {"encoding": "utf-8"})) as file:
                return file.read()
        except OSError as error:
            fail(f"cannot read {files[name]}: {error.strerror}")

    def inline(match):
        name = match.group(1)
        text = read(name, "r")
        # Inside a <script> element these would end it early or change how it is read.
        for sequence in ("</script", "<!--", "<script"):
            if sequence in text.lower():
                fail(f"{name} holds \"{sequence}\", which cannot stand inside a <script> element")
        text = EAGER + text
        digest = base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")
        hashes.append(f"'sha256-{digest}'")
        return f"<script>{text}</script>"

    def data(match):
        return match.group(1) + base64.b64encode(read(match.group(2), "rb")).decode("ascii") + match.group(3)

    html = DATA.sub(data, SCRIPT.sub(inline, html))
    if not hashes:
        fail(f"{page_path} names no script to put in it (<script src=\"NAME\" data-inline></script>)")
    if html.count(POLICY_SCRIPTS) != 1:
        fail(f"{page_path} has no Content-Security-Policy with \"{POLICY_SCRIPTS}\" to add the scripts' hashes to")
    html = html.replace(POLICY_SCRIPTS, f"{POLICY_SCRIPTS} {' '.join(hashes)}")
    with open(output, "w", encoding="utf-8", newline="\n") as page:
        page.write(html)


if __name__ == "__main__":
    main()
