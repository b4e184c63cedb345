#!/usr/bin/env python3
"""Writes a generated document for the benchmark of lexomat --list: a
vocabulary of about a million different words (common words, names,
all-capitals words, numbers), drawn with Zipf-like frequencies as in real
text, plus one walk through the whole vocabulary so that every word occurs;
sentences with punctuation, sentence marks followed by two blanks, dashes
and ellipses, wrapped into lines of about 70 characters.
A block holding every word is generated once and repeated up to the size
asked for (generating a gigabyte afresh in Python would take many minutes).
Usage: lexomat_list_gen.py SIZE [WORDS] > document"""
import itertools
import random
import sys

from lexomat_gen import punctuate, wrap_lines, write_repeated


def vocabulary(rng, count):
    letters = "etaoinshrdlcumwfgypbvkjxqz"
    weights = [12, 9, 8, 8, 7, 7, 6, 6, 6, 4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1]
    cum = list(itertools.accumulate(weights))
    lengths = [3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12]
    words = set()
    while len(words) < count:
        for n in rng.choices(lengths, k=count - len(words)):
            words.add("".join(rng.choices(letters, cum_weights=cum, k=n)))
    words = sorted(words)
    rng.shuffle(words)
    for i in range(0, len(words), 20):
        words[i] = words[i].capitalize()        # a name
    for i in range(1, len(words), 100):
        words[i] = words[i].upper()             # all capitals
    for i in range(2, len(words), 1000):
        words[i] = str(rng.randrange(10, 10**7))
    return words


def sentences(rng, vocab, count):
    """About `count` words of sentences."""
    cum = list(itertools.accumulate(1.0 / (i + 1) for i in range(len(vocab))))
    zipf = rng.choices(vocab, cum_weights=cum, k=count)
    # Every word once, spread evenly over the block.
    walk = list(vocab)
    rng.shuffle(walk)
    step = max(1, count // len(walk))
    drawn = []
    for i, w in enumerate(walk):
        drawn.append(w)
        drawn.extend(zipf[i * step:(i + 1) * step])
    drawn.extend(zipf[len(walk) * step:])
    i = 0
    while i < len(drawn):
        n = rng.randrange(4, 16)
        words = drawn[i:i + n]
        i += n
        words[0] = words[0][:1].upper() + words[0][1:]
        punctuate(rng, words)
        yield " ".join(w for w in words if w) + rng.choice(".....?!") + "  "


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 1 << 30
    distinct = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    rng = random.Random(8)
    vocab = vocabulary(rng, distinct)
    # About 6.5 bytes a word; the block is at most 64 MiB and holds the
    # walk through the vocabulary at least 8 times over in drawn words.
    block_words = max(distinct * 8, min(size, 64 << 20) // 7)
    write_repeated(wrap_lines(rng, sentences(rng, vocab, block_words)), size)


if __name__ == "__main__":
    main()
