#!/usr/bin/env python3
"""Test data for bench/batch.sh: a vocabulary of real words (from the Python library's
sources and docstrings on this machine), a text of the wanted size made of those words with
a Zipf-like frequency, mixed letter case and punctuation, and replacement tables."""
import glob
import random
import re
import sys


def vocabulary():
    """Words by how often they occur, most frequent first."""
    counts = {}
    for name in sorted(glob.glob("/usr/lib/python3*/**/*.py", recursive=True))[:4000]:
        try:
            for w in re.findall(r"\b[a-z]{3,12}\b", open(name, errors="ignore").read()):
                counts[w] = counts.get(w, 0) + 1
        except OSError:
            pass
    return sorted(counts, key=lambda w: (-counts[w], w))


def text(words, size, rng):
    weights = [1.0 / (i + 1) for i in range(len(words))]
    out = []
    total = 0
    line = 0
    while total < size:
        chunk = rng.choices(words, weights=weights, k=4096)
        for w in chunk:
            r = rng.random()
            if r < 0.08:
                w = w.capitalize()
            elif r < 0.09:
                w = w.upper()
            sep = " "
            r = rng.random()
            if r < 0.05:
                sep = ", "
            elif r < 0.08:
                sep = ". "
            line += len(w) + len(sep)
            if line > 72:
                sep = "\n"
                line = 0
            out.append(w + sep)
            total += len(w) + len(sep)
    return "".join(out)[:size]


def main():
    kind, rows, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    words = vocabulary()
    if kind == "text":
        sys.stdout.write(text(words, rows, rng))
        return
    # Table words: a mix of common and rare ones.
    picked = random.Random(seed + 1).sample(words[: max(rows * 10, 20000)], rows)
    if kind == "words":          # for rg -F -f and the sed script
        sys.stdout.write("".join(w + "\n" for w in picked))
    elif kind == "rtbl":         # literal rows ignoring case
        sys.stdout.write("\r\n".join(f"{w}={w.upper()}" for w in picked))
    elif kind == "sed":
        sys.stdout.write("".join(f"s/{w}/{w.upper()}/gI\n" for w in picked))
    elif kind == "patterns":     # sets, "?" and "*" items, with the equivalent regular expressions
        rtbl, regex = [], []
        for i, w in enumerate(picked):
            k = i % 4
            if k == 0:
                rtbl.append(f"{w[:-1]}#[a-z]#=X")
                regex.append(f"{w[:-1]}[a-z]")
            elif k == 1:
                rtbl.append(f"{w}#?#s=X")
                regex.append(f"{w}.s")
            elif k == 2:
                rtbl.append(f"{w}#[0-9]#=X")
                regex.append(f"{w}[0-9]")
            else:
                rtbl.append(f"({w}#*#)=X")
                regex.append(rf"\({w}[^)]*\)")
        open("patterns.rtbl", "w").write("\r\n".join(rtbl))
        open("patterns.regex", "w").write("\n".join(regex) + "\n")


main()
