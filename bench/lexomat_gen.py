#!/usr/bin/env python3
"""Writes a generated document for the lexomat benchmark: a vocabulary of
2000 words (common words, names, all-capitals words, numbers), sentences
with punctuation, sentence marks followed by two blanks, dashes and
ellipses, wrapped into lines of about 70 characters (or WIDTH: 740 gives a
paragraph a line, as word processors save text). A block of distinct text is
generated and repeated up to the size asked for (the word logic meets the
same work either way, and generating 50 MiB afresh would take a minute)."""
import random
import sys


def vocabulary(rng):
    letters = "etaoinshrdlcumwfgypbvkjxqz"
    weights = [12, 9, 8, 8, 7, 7, 6, 6, 6, 4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1]
    words = set()
    while len(words) < 2000:
        n = rng.choice([2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 11])
        words.add("".join(rng.choices(letters, weights, k=n)))
    words = sorted(words)
    rng.shuffle(words)
    kinds = []
    for i, w in enumerate(words):
        if i % 20 == 0:
            kinds.append(w.capitalize())      # a name
        elif i % 50 == 1:
            kinds.append(w.upper())           # all capitals
        elif i % 100 == 2:
            kinds.append(str(rng.randrange(10, 99999)))
        else:
            kinds.append(w)
    return kinds


def punctuate(rng, words):
    """Dresses the inner words of a sentence in place: commas, semicolons,
    quotes, a dash joining two words (the second left empty), an ellipsis."""
    for i in range(1, len(words) - 1):
        r = rng.random()
        if r < 0.08:
            words[i] += ","
        elif r < 0.10:
            words[i] += ";"
        elif r < 0.11:
            words[i] = '"' + words[i] + '"'
        elif r < 0.12:
            words[i] += "--" + words[i + 1]
            words[i + 1] = ""
        elif r < 0.125:
            words[i] += "..."


def wrap_lines(rng, sentences, limit=None, width=70):
    """The document's text: sentences wrapped into lines of about `width`
    characters, with an empty line now and then; stops taking sentences once
    `limit` characters are written, if a limit is given."""
    out = []
    written = 0
    line = ""
    for sentence in sentences:
        for token in sentence.split(" "):
            if len(line) + len(token) + 1 > width:
                out.append(line.rstrip(" ") + "\n")
                written += len(out[-1])
                line = ""
                if rng.random() < 0.05:
                    out.append("\n")
                    written += 1
            line += token + " "
        if limit is not None and written >= limit:
            break
    out.append(line.rstrip(" ") + "\n")
    return "".join(out).encode("ascii")


def write_repeated(text, size):
    """Writes the text again and again up to `size` bytes, ending on a whole
    line."""
    copies, rest = divmod(size, len(text))
    cut = text.rfind(b"\n", 0, rest) + 1
    for _ in range(copies):
        sys.stdout.buffer.write(text)
    sys.stdout.buffer.write(text[:cut])


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 50 << 20
    width = int(sys.argv[2]) if len(sys.argv) > 2 else 70
    block = min(size, 4 << 20)
    rng = random.Random(4)
    vocab = vocabulary(rng)
    # Zipf-like frequencies, as in real text.
    weights = [1.0 / (i + 1) for i in range(len(vocab))]

    def sentences():
        while True:
            n = rng.randrange(4, 16)
            words = rng.choices(vocab, weights, k=n)
            words[0] = words[0][:1].upper() + words[0][1:]
            punctuate(rng, words)
            end = rng.choice([".", ".", ".", ".", "?", "!"])
            yield " ".join(w for w in words if w) + end + " "

    write_repeated(wrap_lines(rng, sentences(), block, width), size)


if __name__ == "__main__":
    main()
