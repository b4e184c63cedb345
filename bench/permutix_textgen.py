#!/usr/bin/env python3
"""Writes deterministic input for the permutix benchmark.

text (the default): English-like text with CR-LF line ends: words drawn with
  Zipf-like weights, sentences with capitals, commas and full stops, lines of
  about 70 characters, and a rare 11-byte phrase ("azure kayak") about once
  every 100 KiB.
dense: the same words cut into lines of 6 bytes, so a CR-LF every 8 bytes.
runs: long runs of "a" with a "b" about every 4 KiB, at random places, so
  runs of odd and even length alternate at random.

usage: permutix_textgen.py OUTPUT MEBIBYTES [text|dense|runs]
"""
import random
import sys

WORDS = """the of and to a in is you that it he was for on are as with his they I at
be this have from or one had by word but not what all were we when your can said
there use an each which she do how their if will up other about out many then them
these so some her would make like him into time has look two more write go see
number no way could people my than first water been call who oil its now find long
down day did get come made may part over new sound take only little work know place
year live me back give most very after thing our just name good sentence man think
say great where help through much before line right too mean old any same tell boy
follow came want show also around form three small set put end does another well
large must big even such because turn here why ask went men read need land different
home us move try kind hand picture again change off play spell air away animal house
point page letter mother answer found study still learn should America world high
every near add food between own below country plant last school father keep tree
never start city earth eye light thought head under story saw left few while along
might close something seem next hard open example begin life always those both paper
together got group often run important until children side feet car mile night walk
white sea began grow took river four carry state once book hear stop without second
later miss idea enough eat face watch far Indian really almost let above girl
sometimes mountain cut young talk soon list song being leave family it's""".split()

PHRASE = "azure kayak"


def write_dense(out_path, target):
    rng = random.Random(20240612)
    letters = "".join(rng.choices(WORDS, k=200000)).encode()
    with open(out_path, "wb") as out:
        written = 0
        while written < target:
            start = rng.randrange(0, len(letters) - 6 * 4096)
            chunk = b"".join(letters[i : i + 6] + b"\r\n"
                             for i in range(start, start + 6 * 4096, 6))
            chunk = chunk[: target - written]
            out.write(chunk)
            written += len(chunk)


def write_runs(out_path, target):
    rng = random.Random(20240613)
    with open(out_path, "wb") as out:
        written = 0
        while written < target:
            chunk = b"a" * rng.randrange(1, 8192) + b"b"
            chunk = chunk[: target - written]
            out.write(chunk)
            written += len(chunk)


def main():
    out_path, mebibytes = sys.argv[1], float(sys.argv[2])
    target = int(mebibytes * 1024 * 1024)
    kind = sys.argv[3] if len(sys.argv) > 3 else "text"
    if kind == "dense":
        return write_dense(out_path, target)
    if kind == "runs":
        return write_runs(out_path, target)
    rng = random.Random(20240611)
    weights = [1.0 / (rank + 1) for rank in range(len(WORDS))]
    written = 0
    with open(out_path, "wb") as out:
        while written < target:
            words = rng.choices(WORDS, weights, k=200000)
            lines, line, start = [], [], True
            length = 0
            for w in words:
                if start:
                    w = w[:1].upper() + w[1:]
                    start = False
                if rng.random() < 0.00001 * 14:  # about one per 100 KiB
                    w = PHRASE
                r = rng.random()
                if r < 0.08:
                    w += "."
                    start = True
                elif r < 0.14:
                    w += ","
                line.append(w)
                length += len(w) + 1
                if length > 68:
                    lines.append(" ".join(line))
                    line, length = [], 0
            chunk = ("\r\n".join(lines) + "\r\n").encode()
            chunk = chunk[: target - written] if written + len(chunk) > target else chunk
            out.write(chunk)
            written += len(chunk)


if __name__ == "__main__":
    main()
