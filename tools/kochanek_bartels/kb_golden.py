#!/usr/bin/env python3
"""Reference samples of smooth motion paths: Kochanek-Bartels cubic Hermite segments whose two chord terms
are weighted by the neighbouring chord lengths, evaluated with the Hermite basis functions.

Regenerate the committed test data with:
    python3 tools/kochanek_bartels/kb_golden.py > tests/ScenePlanningFunctions/data/kb_golden.txt

Plain Python (no third-party modules), so that it runs wherever the sources are checked out.
"""

import itertools
import math

# Key frames and positions of the reference path; every point is a key with the same tension, continuity
# and bias.
FRAMES = [0, 4, 9, 15]
POSITIONS = [(0.0, 0.0, 0.0), (10.0, 5.0, -2.0), (18.0, -3.0, 4.0), (30.0, 7.0, 1.0)]
# The most samples one segment may receive.
RESOLUTION = 40


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def norm(a):
    return math.sqrt(sum(x * x for x in a))


def lincomb(*terms):
    """Sum of weight * vector pairs."""
    out = [0.0, 0.0, 0.0]
    for w, v in terms:
        for i in range(3):
            out[i] += w * v[i]
    return tuple(out)


def tangents(prev, d, e, nxt, tcb_d, tcb_e):
    """Outgoing tangent at d and incoming tangent at e of the segment d-e."""
    a, b, c = norm(sub(d, prev)), norm(sub(e, d)), norm(sub(nxt, e))
    w1, w0 = (b / (a + b), a / (a + b)) if a + b != 0 else (0.0, 1.0)
    k1, k0 = (c / (b + c), b / (b + c)) if b + c != 0 else (0.0, 1.0)
    t, cc, bb = tcb_d
    t2, c2, b2 = tcb_e
    out_d = lincomb((w1 * (1 - t) * (1 + cc) * (1 + bb), sub(d, prev)),
                    (w0 * (1 - t) * (1 - cc) * (1 - bb), sub(e, d)))
    in_e = lincomb((k1 * (1 - t2) * (1 - c2) * (1 + b2), sub(e, d)),
                   (k0 * (1 - t2) * (1 + c2) * (1 - b2), sub(nxt, e)))
    return out_d, in_e


def hermite(d, e, m0, m1, s):
    h00 = 2 * s ** 3 - 3 * s ** 2 + 1
    h10 = s ** 3 - 2 * s ** 2 + s
    h01 = -2 * s ** 3 + 3 * s ** 2
    h11 = s ** 3 - s ** 2
    return lincomb((h00, d), (h10, m0), (h01, e), (h11, m1))


def samples(tcb):
    pts = POSITIONS
    out = [pts[0]]
    for i in range(len(pts) - 1):
        d, e = pts[i], pts[i + 1]
        prev = pts[i - 1] if i > 0 else d
        nxt = pts[i + 2] if i + 2 < len(pts) else e
        m0, m1 = tangents(prev, d, e, nxt, tcb, tcb)
        n = min(RESOLUTION, int(2 * math.ceil(FRAMES[i + 1] - FRAMES[i])))
        for k in range(1, n):
            out.append(hermite(d, e, m0, m1, k / n))
        out.append(e)
    return out


def main():
    print("# tension continuity bias sample x y z")
    for tcb in itertools.product((-1.0, 0.0, 1.0), repeat=3):
        for i, p in enumerate(samples(tcb)):
            print("%g %g %g %d %.10g %.10g %.10g" % (tcb[0], tcb[1], tcb[2], i, p[0], p[1], p[2]))


if __name__ == "__main__":
    main()
