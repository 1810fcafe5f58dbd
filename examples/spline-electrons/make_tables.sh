#!/usr/bin/env bash
# Writes the Ce and Ge files of this example (Ce.txt, Ge.txt) for gold:
#
#   Ce(Te) = gamma*Te / sqrt(1 + (gamma*Te/c_cl)^2)      J/m3/K
#     gamma = 71 J/m3/K^2, the measured low-temperature Sommerfeld coefficient
#     of gold (0.729 mJ/mol/K^2 at 19.3 g/cm3); c_cl = 1.5 n kB, the classical
#     heat capacity of one free electron per atom (n = 5.90e28 m^-3). The
#     degenerate gas gamma*Te, joined smoothly to the classical limit.
#   G(Te)  = G0 * (1 + 9 y^4/(1 + y^4)),  y = Te/15000 K  W/m3/K
#     G0 = 2.2e16 W/m3/K, the room-temperature coupling of gold; the rise to
#     ten times G0 well above 1e4 K stands for the d electrons that join in
#     when the electrons are hot. The shape is illustrative, not a fit.
#
# Both tables have the same 85 temperatures: 0 to 3000 K by 100 K, to 20000 K
# by 500 K, to 60000 K by 2000 K. Run it from this directory:
#   ./make_tables.sh
set -euo pipefail
cd "$(dirname "$0")"
awk -v rho=19300 -v gamma=71 -v g0=2.2e16 '
function grid(   t) {
  n = 0
  for (t = 0; t < 3000; t += 100) T[++n] = t
  for (t = 3000; t < 20000; t += 500) T[++n] = t
  for (t = 20000; t <= 60000; t += 2000) T[++n] = t
}
BEGIN {
  kB = 1.380649e-23; NA = 6.02214076e23; A = 196.96657e-3
  ne = rho / A * NA                      # free electrons per m3, one per atom
  ccl = 1.5 * ne * kB
  grid()
  ce = "Ce.txt"; ge = "Ge.txt"
  printf "Gold: Ce = gamma*Te/sqrt(1+(gamma*Te/c_cl)^2), gamma = %g J/m3/K2, c_cl = %.6g J/m3/K (make_tables.sh)\r\n", gamma, ccl > ce
  printf "%d   density, kg/m3\r\n", rho > ce
  printf "%d   rows: Te [K], Ce [J/m3/K]\r\n", n > ce
  printf "Gold: G = G0*(1+9y^4/(1+y^4)), y = Te/15000 K, G0 = %g W/m3/K (make_tables.sh)\r\n", g0 > ge
  printf "%d 300 0 0   density kg/m3, b [K], c (L = 1 - c + c*Te/b), unused\r\n", rho > ge
  printf "%d   rows: Te [K], G [W/m3/K]\r\n", n > ge
  for (i = 1; i <= n; ++i) {
    x = gamma * T[i]
    printf "%d %.10e\r\n", T[i], x / sqrt(1 + (x / ccl)^2) > ce
    y = (T[i] / 15000)^4
    printf "%d %.10e\r\n", T[i], g0 * (1 + 9 * y / (1 + y)) > ge
  }
}'
