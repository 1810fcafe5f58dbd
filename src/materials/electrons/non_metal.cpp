#include "materials/electrons/non_metal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tessmar {

namespace {

constexpr int kPage = 4;                          // el_page::kNoMetall
constexpr Real kEVkJ = 1.60217646e-22L;           // 1 eV in kJ
constexpr Real kEVperK = 8.617342936120782e-5L;   // kB/e
constexpr Real kA03 = 1.481847095290449257e-25L;  // Bohr radius cubed, cm3

const char* const kRate =
    "the rate dZ/dt = Q/(homegaL*Nat0) + nu_imp*Z - k_rec*n_at*Z^3, b = Delta/(kB*Te), nu_imp = "
    "(sLi*exp(-b)/(b + 1.5) + sF*exp(-b)/(b + 0.18))*sqrt(b/(b + 1))/2, k_rec = (kLi*a0^3/(b + "
    "1.5) + kF*a0^3/(b + 0.18))*b^1.5*sqrt(b/(b + 1))/2";

}  // namespace

void NoMetallFields::Publish(ElPageFieldSink& sink) {
  sink.PageReal(kPage, "HomegaLedit", "h&omegaL", HomegaLedit, 20.2L)
      .Help(HelpOf("photon energy homegaL", kRate, "eV"));
  sink.PageReal(kPage, "sLiEdit", "s&Li", sLiEdit, 1.1e-7L)
      .Help(HelpOf("impact-ionisation coefficient sLi", kRate));
  sink.PageReal(kPage, "sF_Edit", "s&F", sF_Edit, 7e-9L)
      .Help(HelpOf("impact-ionisation coefficient sF", kRate));
  sink.PageReal(kPage, "DeltaEdit", "Delta", DeltaEdit, 14)
      .Help(HelpOf("band gap Delta (each conduction electron takes it from the electron energy)",
                   kRate, "eV"));
  sink.PageReal(kPage, "kLiEdit", "&kLi", kLiEdit, 5.1e-6L)
      .Help(HelpOf("recombination coefficient kLi", kRate));
  sink.PageReal(kPage, "kF_Edit", "kF", kF_Edit, 8.7e-7L)
      .Help(HelpOf("recombination coefficient kF", kRate));
  sink.PageChoice(kPage, "alphaTZ", "alpha", alphaTZ, {"aplha(&Te)*Z", "aplha(&Z,Te)"},
                  nomet_alpha::kNone)
      .Help(
          "the electron-ion coupling: alpha/rho0*Z*exp(-(Te/15000)^0.8)/(1 + 4e-4*Te)^0.6*(1 + "
          "2/(1 + 0.1*(Te/1e4)^4)), or alpha/rho0*(17*Z^0.27 - 13.5*Z + 1.98*Z^2)*(1 - (0.1*Z^1.4 "
          "+ 0.6 - 0.3*Z)*(Te*1e-5 - 0.1)), kept at 0 or above; none: the constant alpha/rho0");
  sink.PageCheck(kPage, "SpallCheck", "SpallCheck", SpallCheck, false)
      .Help("a tensile limit: a cell under tension below Plim = PSpall0 + PSpallT*Ti breaks");
  sink.PageReal(kPage, "PSpall0Edit", "PSpall0", PSpall0Edit, -2.2L)
      .Help("PSpall0 of the tensile limit Plim = PSpall0 + PSpallT*Ti, GPa");
  sink.PageReal(kPage, "PSpallTEdit", "PSpallT", PSpallTEdit, 0.0007L)
      .Help("PSpallT of the tensile limit Plim = PSpall0 + PSpallT*Ti, GPa/K");
}

Real NoMetallAlphaOf(int item) {
  return item == nomet_alpha::kTeZ ? 1.7e11L : 1e8L;
}

Real NoMetAlphaTeZ(Real alphaRho, Real Te, Real Z) {
  const Real t = Te / 15000;
  const Real u = Te / 1e4L;
  const Real f = t > 0 ? std::exp(-std::exp(0.8L * std::log(t))) : 1;
  const Real g = std::exp(-0.6L * std::log1p(4e-4L * Te));
  return std::max(Real{0}, alphaRho * Z * f * g * (1 + 2 / (1 + 0.1L * u * u * u * u)));
}

Real NoMetAlphaZTe(Real alphaRho, Real Te, Real Z) {
  const Real z027 = Z > 0 ? std::exp(0.27L * std::log(Z)) : 0;
  const Real z14 = Z > 0 ? std::exp(1.4L * std::log(Z)) : 0;
  const Real a = alphaRho * (17 * z027 - 13.5L * Z + 1.98L * Z * Z) *
                 (1 - (0.1L * z14 + 0.6L - 0.3L * Z) * (Te * 1e-5L - 0.1L));
  // The temperature factor turns negative at high Te (about 1.8e5 K for
  // small Z): the electrons would take heat from a colder lattice.
  return std::max(Real{0}, a);
}

void InstallNoMetall(SimContext& ctx, const NoMetallFields& f, const FreeElectronGas& gas, Real mAt,
                     Real rho0, Real alpha) {
  ctx.NoMetal = true;
  ctx.ElZ = 0;
  ctx.NoMetZGain = mAt / (f.HomegaLedit * kEVkJ);
  ctx.NoMetGapT = f.DeltaEdit / kEVperK;
  ctx.ZEnergy = f.DeltaEdit * kEVkJ / mAt;
  ctx.NoMetSLi = f.sLiEdit / mAt;
  ctx.NoMetSF = f.sF_Edit / mAt;
  ctx.NoMetKLi = f.kLiEdit * kA03 / (mAt * mAt);
  ctx.NoMetKF = f.kF_Edit * kA03 / (mAt * mAt);
  ctx.NoMetAlphaRho = alpha / rho0;
  ctx.NoMetSpall = f.SpallCheck;
  ctx.NoMetPSpall0 = f.PSpall0Edit;
  ctx.NoMetPSpallT = f.PSpallTEdit;

  SimContext& c = ctx;
  const Real ccl = gas.Ccl, ef1 = gas.EF1;
  // 0.6*EF(rho*Z)/m_at: the mean Fermi energy per gram per electron per atom.
  auto fermi = [ef1, mAt](Real rho, Real Z) { return 0.6L * ef1 * Pow23(rho * Z) / mAt; };
  c.ElEe.Install([&c, ccl, fermi](Real Te, Real rho) {
    const Real Z = c.ElZ;
    if (Z == 0) return Real{0};
    return Z * std::hypot(Te * ccl, fermi(rho, Z));
  });
  c.ElCe.Install([&c, ccl, fermi](Real Te, Real rho) {
    const Real Z = c.ElZ;
    if (Z == 0) return Real{0};
    return Te * ccl * ccl * Z / std::hypot(Te * ccl, fermi(rho, Z));
  });
  c.ElPe.Install([&c](Real Te, Real rho) { return rho * c.ElEe(Te, rho) / 1.5L; });
  // The exact inverse of Ee for every Z field: Te = sqrt((Ee/Z)^2 - F^2)/c_cl;
  // below the degenerate minimum Z*F no temperature exists (not a number).
  c.ElTofEe.Install([&c, ccl, fermi](Real Ee, Real rho) {
    const Real Z = c.ElZ;
    if (Z == 0 || ccl == 0) return std::numeric_limits<Real>::quiet_NaN();
    const Real e = Ee / Z, F = fermi(rho, Z);
    if (e < F) return std::numeric_limits<Real>::quiet_NaN();
    return std::sqrt((e - F) * (e + F)) / ccl;
  });
  switch (f.alphaTZ) {
    case nomet_alpha::kTeZ:
      c.ElAlpha.Install([&c](Real Te, Real Z) { return NoMetAlphaTeZ(c.NoMetAlphaRho, Te, Z); });
      break;
    case nomet_alpha::kZTe:
      c.ElAlpha.Install([&c](Real Te, Real Z) { return NoMetAlphaZTe(c.NoMetAlphaRho, Te, Z); });
      break;
    default: break;
  }
}

}  // namespace tessmar
