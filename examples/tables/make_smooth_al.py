#!/usr/bin/env python3
"""Write the table set examples/tables/smooth-al/ of a smooth aluminium-like
material, in the files the program reads (description file, Pressu.tab,
Energy.tab, physid.tab), five numbers of 8 significant digits to a line as
the program itself saves them.

The material (units: K, g/cm3, kJ/g, GPa; x = rho/rho0):
  cold pressure  Pc(x) = K/2 * (x^4 - x^2)        (bulk modulus K at x = 1,
                                                   tension at most K/8 near
                                                   x = 0.707, none at x -> 0)
  cold energy    Ec(x) = K/(2 rho0) * (x^3/3 - x + 2/3)   (dEc/dV = -Pc)
  E(T, rho) = Ec(x) + cv*T,  P(T, rho) = Pc(x) + G*cv*rho*T
with rho0 = 2.7, K = 76, cv = 0.9e-3 (Dulong-Petit), G = 2. E and P are
thermodynamically consistent: (dE/dV)_T = T (dP/dT)_V - P. The phase codes
are only a picture for the graphs and the table's Phase column: solid
(1) below Tm = 933 K * x^2, liquid (3) above it at x > 0.6, liquid-gas (4)
below 3000 K at lower density, gas (5) above.

Run from the repository's root:  python3 examples/tables/make_smooth_al.py
"""
import math
import os

RHO0, K, CV, G = 2.7, 76.0, 0.9e-3, 2.0
T_INI_KK, T_LAST_KK, NT = 0.2, 100.0, 60   # temperatures in kK (the "kK" unit)
V_INI, V_LAST, NV = 0.15, 20.0, 60          # specific volumes, cm3/g
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "smooth-al")


def grid(a, b, n):
    """The program's logarithmic grid: a*exp(i*ln(b/a)/(n-1)), the last node b."""
    q = math.log(b / a) / (n - 1)
    return [a * math.exp(i * q) for i in range(n - 1)] + [b]


def energy(T, V):
    x = 1 / (V * RHO0)
    return K / (2 * RHO0) * (x ** 3 / 3 - x + 2.0 / 3) + CV * T


def pressure(T, V):
    x = 1 / (V * RHO0)
    return K / 2 * (x ** 4 - x ** 2) + G * CV * T / V


def phase(T, V):
    x = 1 / (V * RHO0)
    if T < 933 * x * x:
        return 1
    if x > 0.6:
        return 3
    return 4 if T < 3000 else 5


def num(v):
    """%.8G in the program's style: exponents with at least 3 digits."""
    s = "%.8G" % v
    if "E" in s:
        m, e = s.split("E")
        sign = e[0] if e[0] in "+-" else ""
        digits = e.lstrip("+-")
        s = m + "E" + ("-" if sign == "-" else "") + digits.rjust(3, "0")
    return s


def sheet(values, width, per_line, header):
    out = [header]
    for row in values:
        line = ""
        for j, v in enumerate(row):
            t = v if isinstance(v, str) else num(v)
            line += " " * (width - len(t)) if len(t) < width else " "
            line += t
            if (j + 1) % per_line == 0 or j + 1 == len(row):
                out.append(line)
                line = ""
    return "\r\n".join(out) + "\r\n"


def main():
    os.makedirs(OUT, exist_ok=True)
    T = [1000 * t for t in grid(T_INI_KK, T_LAST_KK, NT)]
    V = grid(V_INI, V_LAST, NV)
    man = "\r\n".join([
        "Smooth aluminium-like material, written by examples/tables/make_smooth_al.py",
        "1 smooth-al material: Mie-Grueneisen, rho0 = 2.7 g/cm3, K = 76 GPa, G = 2",
        "%g" % T_INI_KK,
        "%g [kK]" % T_LAST_KK,
        "%g" % V_INI,
        "%g [cm3/g]" % V_LAST,
        "%d" % NT,
        "%d" % NV,
        "1",
        "1",
        "",
        "List of materials",
        "1 Al-like, made for the examples and tests",
    ]) + "\r\n"
    with open(os.path.join(OUT, "smooth-al.man"), "w", newline="") as f:
        f.write(man)
    head = "  T [K] in rows, V [cm3/g] in columns"
    for name, fn in (("Pressu", pressure), ("Energy", energy)):
        rows = [[fn(t, v) for v in V] for t in T]
        with open(os.path.join(OUT, name + ".tab"), "w", newline="") as f:
            f.write(sheet(rows, 15, 5, head + (" (GPa)" if name == "Pressu" else " (kJ/g)")))
    codes = [[str(phase(t, v)) for v in V] for t in T]
    with open(os.path.join(OUT, "physid.tab"), "w", newline="") as f:
        f.write(sheet(codes, 2, 30, head + " (phase codes)"))


if __name__ == "__main__":
    main()
