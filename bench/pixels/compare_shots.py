#!/usr/bin/env python3
"""Compares two folders of e2e screenshots (binary PPM, as GLASSLATE_E2E_SHOTS
writes them) file by file.

    compare_shots.py DIR_A DIR_B [--noise DIR_A2]...

Prints how many shots each holds, how many differ, and for each differing
shot the number of differing pixels and their bounding box (in the shot's own
coordinates). Each --noise DIR_A2 is another run of the same program as
DIR_A: the shots that differ between the runs of A are the noise, and a shot
counts as a real difference only when B's differs from that shot in every
run of A (B shows what no run of A showed). Exit status 1 when there is a
real difference (or, without --noise, any difference), else 0.
"""
import argparse
import os
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # "P6\n<w> <h>\n255\n" as the harness writes it.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def difference(path_a, path_b):
    """None when the two shots are the same, else a text saying how they differ."""
    with open(path_a, "rb") as fa, open(path_b, "rb") as fb:
        if fa.read() == fb.read():
            return None
    wa, ha, pa = read_ppm(path_a)
    wb, hb, pb = read_ppm(path_b)
    if (wa, ha) != (wb, hb):
        return f"size {wa}x{ha} against {wb}x{hb}"
    row = wa * 3
    count, left, top, right, bottom = 0, wa, ha, -1, -1
    for y in range(ha):
        ra, rb = pa[y * row:(y + 1) * row], pb[y * row:(y + 1) * row]
        if ra == rb:
            continue
        for x in range(wa):
            if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3]:
                count += 1
                left, right = min(left, x), max(right, x)
                top, bottom = min(top, y), max(bottom, y)
    return f"{count} of {wa * ha} pixels differ, within x {left}..{right}, y {top}..{bottom} of {wa}x{ha}"


def shots(folder):
    return {name for name in os.listdir(folder) if name.endswith(".ppm")}


def compare(dir_a, dir_b, title):
    """Prints the comparison; returns the names of the differing or unpaired shots."""
    a, b = shots(dir_a), shots(dir_b)
    differing = {}
    for name in sorted(a & b):
        text = difference(os.path.join(dir_a, name), os.path.join(dir_b, name))
        if text:
            differing[name] = text
    for name in sorted(a - b):
        differing[name] = f"only in {dir_a}"
    for name in sorted(b - a):
        differing[name] = f"only in {dir_b}"
    print(f"{title}: {len(a)} shots against {len(b)}, {len(a & b)} paired, {len(differing)} differ")
    for name, text in sorted(differing.items()):
        print(f"  {name}: {text}")
    return set(differing)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir_a")
    parser.add_argument("dir_b")
    parser.add_argument("--noise", metavar="DIR_A2", action="append", default=[],
                        help="another run of program A (may be given more than once)")
    args = parser.parse_args()
    if not args.noise:
        return 1 if compare(args.dir_a, args.dir_b, "A against B") else 0
    runs_of_a = [args.dir_a] + args.noise
    noise = set()
    for i, other in enumerate(args.noise, start=2):
        noise |= compare(args.dir_a, other, f"noise: A against A's run {i}")
    against_b = [compare(run, args.dir_b, f"A's run {i} against B") for i, run in enumerate(runs_of_a, start=1)]
    real = sorted(set.intersection(*against_b))
    print(f"real differences (B's shot unlike that shot in every run of A): {len(real)}")
    for name in real:
        print(f"  {name}")
    noisy = sorted(set.union(*against_b) & noise)
    print(f"differing from B in some run of A, the runs of A differing among themselves (noise): {len(noisy)}")
    return 1 if real else 0

if __name__ == "__main__":
    sys.exit(main())
