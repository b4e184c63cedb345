#!/usr/bin/env python3
"""The word count of a Python programmer for the benchmark of lexomat --list:
runs of letters A-Z and a-z from standard input counted in a
collections.Counter, listed in byte order as "count<TAB>word" lines."""
import collections
import re
import sys

WORD = re.compile(rb"[A-Za-z]+")


def main():
    counts = collections.Counter()
    data = sys.stdin.buffer
    rest = b""
    while True:
        block = data.read(1 << 24)
        if not block:
            break
        block = rest + block
        # A word may run on into the next block: keep the last line back.
        cut = block.rfind(b"\n") + 1
        counts.update(WORD.findall(block, 0, cut))
        rest = block[cut:]
    counts.update(WORD.findall(rest))
    out = sys.stdout.buffer
    out.write(b"".join(b"%d\t%s\n" % (n, w) for w, n in sorted(counts.items())))


if __name__ == "__main__":
    main()
