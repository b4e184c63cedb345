#!/usr/bin/env python3
"""Turns the generated benchmark document into one written today: some
letters accented or Greek, apostrophes and dashes typographic, an NBSP here
and there. Same size within a few percent, same shape of text.
Usage: lexomat_utf8.py < doc.txt > doc-utf8.txt"""
import sys

TODAY = str.maketrans({
    "e": "\u00e9", "a": "\u00e4", "o": "\u00f4", "z": "\u03b6", "q": "\u0434",
    "'": "\u2019",
})


def main():
    out = sys.stdout
    for line in sys.stdin:
        line = line.translate(TODAY).replace(" -- ", " \u2014 ").replace(", ", ",\u00a0")
        out.write(line)


if __name__ == "__main__":
    main()
