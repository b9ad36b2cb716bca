"""Random one-byte mutations of a sample text for the fixture generators.

Each mutation cuts the text short, drops one byte, inserts one or replaces
one, at a place drawn from the generator's own random source. The bytes to
insert and to put in place are the generator's: a table keeps the cases it
was generated with.
"""

INSERTS = [b",", b":", b"]", b"}", b"[", b"{", b'"', b" ", b"\n", b"0", b"-", b"n"]
REPLACEMENTS = [b",", b":", b"]", b"}", b'"', b"1", b" ", b"x"]


def mutations(rng, data, count, inserts=INSERTS, replacements=REPLACEMENTS):
    out = []
    for _ in range(count):
        i = rng.randrange(len(data) + 1)
        choice = rng.randint(0, 3)
        if choice == 0:
            out.append(data[:i])
        elif choice == 1 and i < len(data):
            out.append(data[:i] + data[i + 1:])
        elif choice == 2:
            out.append(data[:i] + rng.choice(inserts) + data[i:])
        elif i < len(data):
            out.append(data[:i] + rng.choice(replacements) + data[i + 1:])
    return out
