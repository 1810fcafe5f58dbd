#pragma once
// The "NoMetall" page: a dielectric (preset LiF) whose conduction electrons
// are freed by the laser and by impact ionisation across the band gap Delta
// and removed by recombination. The page keeps the rate constants for the
// dielectric step and installs the electron functions, all written in terms
// of Z, the conduction electrons per atom of the cell being evaluated
// (ctx.ElZ, set by the step before each call):
//   Ee  = Z*sqrt((Te*c_cl)^2 + (0.6*EF(rho*Z)/m_at)^2)            kJ/g
//   Ce  = dEe/dTe,  Pe = rho*Ee/1.5,  TofEe the exact inverse of Ee
// with c_cl = 1.5*kB*n (n = Z_field/m_at) and EF(s) = EF1*s^(2/3). The
// coupling alpha(Te, Z) takes the cell's Z as its second argument.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_base.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

// Items of the coupling choice "alphaTZ".
namespace nomet_alpha {
inline constexpr int kNone = -1;
inline constexpr int kTeZ = 0;  // "aplha(&Te)*Z"
inline constexpr int kZTe = 1;  // "aplha(&Z,Te)"
}  // namespace nomet_alpha

struct NoMetallFields {
  Real HomegaLedit = 20.2L;  // photon energy, eV
  Real sLiEdit = 1.1e-7L;
  Real sF_Edit = 7e-9L;
  Real DeltaEdit = 14;  // band gap, eV
  Real kLiEdit = 5.1e-6L;
  Real kF_Edit = 8.7e-7L;
  int alphaTZ = nomet_alpha::kNone;
  bool SpallCheck = false;
  Real PSpall0Edit = -2.2L;    // GPa
  Real PSpallTEdit = 0.0007L;  // GPa/K

  void Publish(ElPageFieldSink& sink);
};

// The coupling alpha of an item of "alphaTZ" that choosing it proposes.
Real NoMetallAlphaOf(int item);

// The rate constants into the context (mAt: mass of one atom, g; rho0 and
// alpha of the frame), NoMetal set, ElZ := 0, and the electron slots. A
// coupling item kNone keeps the ElAlpha installed before.
void InstallNoMetall(SimContext& ctx, const NoMetallFields& f, const FreeElectronGas& gas, Real mAt,
                     Real rho0, Real alpha);

// The coupling laws, alphaRho = alpha/rho0; both are kept at 0 or above (the
// second law's temperature factor changes sign at high Te).
Real NoMetAlphaTeZ(Real alphaRho, Real Te, Real Z);
Real NoMetAlphaZTe(Real alphaRho, Real Te, Real Z);

}  // namespace tessmar
