#!/usr/bin/env python3
"""L1 error of the density of a Sod shock-tube profile against the exact
Riemann solution (gamma 1.4; left rho 1, p 1; right rho 0.125, p 0.1; at rest;
diaphragm at x0), by region of the exact solution.

    scripts/sod-l1.py out/0000p200.DAT [--time 0.2] [--x0 0.5]

Reads the node coordinate (column 2) and the cell density (column 3) of each
row of a profile written by `tessmar run examples/shock-tube.toml`.
"""
import argparse
import math

G = 1.4
RL, UL, PL = 1.0, 0.0, 1.0
RR, UR, PR = 0.125, 0.0, 0.1
CL, CR = math.sqrt(G * PL / RL), math.sqrt(G * PR / RR)


def f(p, r, pk, ck):
    if p > pk:
        a, b = 2 / ((G + 1) * r), (G - 1) / (G + 1) * pk
        return (p - pk) * math.sqrt(a / (p + b))
    return 2 * ck / (G - 1) * ((p / pk) ** ((G - 1) / (2 * G)) - 1)


lo, hi = 1e-9, 1.0
for _ in range(200):
    mid = (lo + hi) / 2
    if f(mid, RL, PL, CL) + f(mid, RR, PR, CR) + (UR - UL) > 0:
        hi = mid
    else:
        lo = mid
PS = (lo + hi) / 2
US = (UL + UR) / 2 + (f(PS, RR, PR, CR) - f(PS, RL, PL, CL)) / 2
RSL = RL * (PS / PL) ** (1 / G)
RSR = RR * ((PS / PR + (G - 1) / (G + 1)) / ((G - 1) / (G + 1) * PS / PR + 1))
SHOCK = UR + CR * math.sqrt((G + 1) / (2 * G) * PS / PR + (G - 1) / (2 * G))
CSL = CL * (PS / PL) ** ((G - 1) / (2 * G))


def exact(s):
    """Density and region at x/t = s."""
    if s < UL - CL:
        return RL, "left state"
    if s < US - CSL:
        c = 2 / (G + 1) * (CL + (G - 1) / 2 * (UL - s))
        return RL * (c / CL) ** (2 / (G - 1)), "rarefaction"
    if s < US:
        return RSL, "left of the contact"
    if s < SHOCK:
        return RSR, "behind the shock"
    return RR, "right state"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("profile")
    ap.add_argument("--time", type=float, default=0.2)
    ap.add_argument("--x0", type=float, default=0.5)
    a = ap.parse_args()
    xs, rs = [], []
    with open(a.profile) as fh:
        for line in fh:
            cols = line.split("\t")
            if len(cols) < 3 or not cols[0].strip().isdigit():
                continue
            xs.append(float(cols[1]))
            rs.append(float(cols[2]))
    total, regions = 0.0, {}
    for i in range(len(xs) - 1):
        w = xs[i + 1] - xs[i]
        rho, region = exact(((xs[i] + xs[i + 1]) / 2 - a.x0) / a.time)
        e = w * abs(rs[i] - rho)
        total += e
        regions[region] = regions.get(region, 0.0) + e
    print(f"L1(rho) = {total:.6f}  ({len(xs) - 1} cells)")
    for region, e in regions.items():
        print(f"  {region:22s} {e:.2e}")


if __name__ == "__main__":
    main()
