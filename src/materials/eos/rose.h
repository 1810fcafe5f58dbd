#pragma once
// "Rose": metals after the universal binding-energy relation of Rose et al.,
// physical units. The cold energy is the universal curve in the scaled
// distance x = (rho0/rho)^(1/3) - 1 (relative change of the interatomic
// spacing), y = eta*x, with the bulk modulus B (GPa) setting its depth:
//   E0c = (3/eta)^2*(-B/rho0)            (cold energy at rho0, kJ/g)
//   E = E0c*(1 + y + beta*y^3)*exp(-y) + Cv*T
//   P = -3B*x/(x + 1)^2*(1 + beta*y*(y - 3))*exp(-y) + Gr*Cv*rho*T
// The cold pressure is rho^2 dEc/drho; the thermal part has a constant heat
// capacity Cv and a constant Grueneisen factor Gr. E and P are linear in T,
// so T(E) and T(P) are exact closed forms; dP/dT = Gr*Cv*rho.

#include <array>

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct RoseParams {
  Real Cv = 0;    // kJ/g/K
  Real Rho0 = 0;  // g/cm3
  Real B = 0;     // GPa
  Real eta = 0;
  Real beta = 0;
  Real Gr = 0;
  Real E0c = 0;  // derived: (3/eta)^2*(-B/rho0)

  void Derive();
};

// A row of the "Metalls" list.
struct RosePreset {
  const char* Name;
  Real Rho0, B, eta, beta, Gr, Cv;
};
extern const std::array<RosePreset, 2> kRosePresets;  // Al, Au

Real RoseColdE(const RoseParams& p, Real rho);
Real RoseColdP(const RoseParams& p, Real rho);

// cell: the index of the cell being evaluated (TThermalScratch::EvalCell),
// under which the cold curve of each cell's density is kept; none: the last
// density only.
EosModelFunctions RoseModel(const RoseParams& p, const int* cell = nullptr);

}  // namespace tessmar
