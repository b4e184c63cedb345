#!/usr/bin/env python3
"""until_output.py TEXT FIFO: writes "ready" to FIFO, where the benchmark
waits, then reads a terminal's output from standard input (tmux pipe-pane)
until it holds TEXT and writes "found"; "ended" if the output ends first.
The benchmark starts its clock once this is ready: the start of Python
would otherwise be part of a short run. The bytes are looked at as they
come, not a line at a time (a program drawing a screen seldom ends a line),
with the control sequences taken out: a frame that ends in the middle of
TEXT leaves one between its halves."""
import errno
import os
import re
import sys
import time

CONTROL = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[@-Z\\-_]")


def seen_text(want):
    tail = b""
    while True:
        chunk = os.read(0, 65536)
        if not chunk:
            return False
        seen = CONTROL.sub(b"", tail + chunk)
        if want in seen:
            return True
        # What may still grow into TEXT: as much as it holds, before an
        # unfinished control sequence at the end if there is one.
        cut = seen.rfind(b"\x1b", max(0, len(seen) - 64))
        keep = len(want) + (0 if cut < 0 else len(seen) - cut)
        tail = seen[-keep:]


def open_fifo(fifo):
    # The benchmark opens the FIFO as soon as it has started this; one that
    # went away leaves no reader, and this gives up after a while instead
    # of waiting for one for ever.
    deadline = time.monotonic() + 120
    while True:
        try:
            return os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        except OSError as e:
            if e.errno != errno.ENXIO or time.monotonic() > deadline:
                sys.exit(2)
            time.sleep(0.001)


def main():
    fd = open_fifo(sys.argv[2])
    os.write(fd, b"ready\n")
    found = seen_text(sys.argv[1].encode())
    os.write(fd, b"found\n" if found else b"ended\n")
    os.close(fd)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
