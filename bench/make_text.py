#!/usr/bin/env python3
"""Writes SIZE_MIB MiB of English-like text lines to PATH with the word NEEDLE about once per
MiB (rare matches), deterministic for a given seed."""
import random
import sys

path, size_mib, needle = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rng = random.Random(1601)
words = ("the of and to in is was that for on with as by at from his it an were are which this be "
         "or has had not but first one their its new after who they have her she two been other when "
         "there all during into school time may years more most only over city some world would where "
         "later up such used many can state about national out known university united then made").split()
MIB = 1 << 20
blocks = []
for _ in range(8):
    out, length = [], 0
    while length < MIB:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(6, 14))).capitalize() + ".\n"
        out.append(line)
        length += len(line)
    text = "".join(out)[:MIB - len(needle) - 1]
    at = rng.randrange(len(text))
    at = text.rfind(" ", 0, at) + 1
    blocks.append((text[:at] + needle + " " + text[at:]).encode())
with open(path, "wb") as f:
    for i in range(size_mib):
        f.write(blocks[i % len(blocks)])
