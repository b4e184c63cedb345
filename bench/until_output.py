#!/usr/bin/env python3
"""Reads a terminal's output from standard input (tmux pipe-pane) until it
holds TEXT, then exits 0; 1 if the output ends first. The bytes are looked
at as they come, not a line at a time (a program drawing a screen seldom
ends a line), with the control sequences taken out: a frame that ends in
the middle of TEXT leaves one between its halves."""
import os
import re
import sys

CONTROL = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[@-Z\\-_]")


def main():
    want = sys.argv[1].encode()
    tail = b""
    while True:
        chunk = os.read(0, 65536)
        if not chunk:
            return 1
        seen = CONTROL.sub(b"", tail + chunk)
        if want in seen:
            return 0
        # What may still grow into TEXT: as much as it holds, before an
        # unfinished control sequence at the end if there is one.
        cut = seen.rfind(b"\x1b", max(0, len(seen) - 64))
        keep = len(want) + (0 if cut < 0 else len(seen) - cut)
        tail = seen[-keep:]


if __name__ == "__main__":
    sys.exit(main())
