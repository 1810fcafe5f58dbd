#pragma once
// The "Spline" electrons: the electron heat capacity Ce(Te) and the
// electron-phonon coupling G(Te) of a material taken from data (tables read
// from files, see spline_files.h) or from a few built-in models, with the
// electron energy Ee(Te) the exact integral of Ce. Tables are interpolated by
// the natural cubic spline through their nodes (zero second derivative at
// both ends) and continued linearly with the end slopes outside them.
//
// Units: Te in K, rho in g/cm3, Ce in kJ/g/K, Ee in kJ/g, the coupling per
// unit mass alpha/rho in kW/g/K, Pe in GPa, kappa in kW/cm/K.
//
//   Ee(Te)      = integral of Ce from the first table node (0 below it)
//   alpha/rho   = G(Te) * L(Te),  L(Te) = (1 - c) + c * Te/b
//   Pe(Te, rho) = rho * Gamma(rho) * Ee(Te)
//   Gamma(rho)  = (Gamma0 + A(rho)) * M(rho)
//     A(rho) = G1 / (1 + G2 * max(0, rho0/rho - G3)^2)   with "+", else 0
//     M(rho) = (1 - min(1, 0.1*rho0/rho)^6)^3              with "*", else 1

#include <memory>
#include <optional>
#include <vector>

#include "base/real.h"
#include "core/sim_context.h"

namespace tessmar {

// The natural cubic spline through (x_k, y_k), k = 1..n, x strictly
// increasing, n >= 2: the piecewise cubic with continuous first and second
// derivatives and zero second derivative at x_1 and x_n. Its values and its
// integral from x_1 are exact for the cubic on every interval (Hermite form
// with the node slopes). Outside [x_1, x_n] the value goes on linearly with
// the end slope; the integral is 0 below x_1 and the integral of that linear
// continuation above x_n.
class NaturalSpline {
 public:
  // Throws std::invalid_argument when the sizes differ, n < 2, or x does not
  // increase strictly. Values are taken as they are (callers check finiteness).
  NaturalSpline(std::vector<Real> x, std::vector<Real> y);

  [[nodiscard]] Real Value(Real x) const;
  // Integral of Value from x_1 to x (0 for x <= x_1).
  [[nodiscard]] Real Integral(Real x) const;
  // Value and Integral at once (one interval search).
  void Evaluate(Real x, Real& value, Real& integral) const;

  [[nodiscard]] int Size() const { return static_cast<int>(x_.size()); }
  [[nodiscard]] const std::vector<Real>& X() const { return x_; }
  [[nodiscard]] const std::vector<Real>& Y() const { return y_; }
  // dy/dx at the nodes.
  [[nodiscard]] const std::vector<Real>& Slopes() const { return s_; }
  // Integral from x_1 to each node (E_1 = 0).
  [[nodiscard]] const std::vector<Real>& Integrals() const { return e_; }
  // Every node value, slope and integral finite.
  [[nodiscard]] bool Finite() const;

 private:
  // Index k >= 1 of the interval [x_(k-1), x_k] that holds x (x_1 < x < x_n).
  [[nodiscard]] std::size_t Interval(Real x) const;

  std::vector<Real> x_, y_, s_, e_;
  // Per interval k (stored at k): 1/h, 3l - 2 s_(k-1) - s_k and s_(k-1) + s_k - 2l.
  std::vector<Real> invH_, b_, t_;
};

// The largest table the spline model takes (16^2 rows).
inline constexpr int kSplineMaxRows = 256;

// Electron heat capacity and energy per unit mass.
struct SplineCeModel {
  enum class Kind {
    kLinear,  // Ce = c*Te (a Sommerfeld coefficient c, kJ/g/K^2)
    kAl,      // built-in aluminium ("27")
    kAu,      // built-in gold ("197")
    kTable,   // natural spline through the file's table
  };
  Kind kind = Kind::kLinear;
  Real c = 0;
  std::shared_ptr<const NaturalSpline> table;

  [[nodiscard]] Real Ce(Real Te) const;
  [[nodiscard]] Real Ee(Real Te) const;
};

// Electron-phonon coupling per unit mass, with the factor L(Te).
struct SplineGeModel {
  enum class Kind {
    kConstant,  // G = g0 (kW/g/K)
    kAl,        // built-in aluminium ("27")
    kAu,        // built-in gold ("197")
    kTable,     // natural spline through the file's table
  };
  Kind kind = Kind::kConstant;
  Real g0 = 0;
  std::shared_ptr<const NaturalSpline> table;
  Real b = 1;  // reference temperature of L, K (used only when c != 0)
  Real c = 0;  // share of the linear term of L

  [[nodiscard]] Real Ge(Real Te) const;
};

// The built-in models, per gram (their numbers name the mass numbers 27 and
// 197). The aluminium and gold constants are per mole of atoms, the coupling
// moreover per picosecond; dividing by the mass number, and the coupling by
// 1e-12 s, states them per gram and per second like the file data.
namespace spline_builtin {
inline constexpr Real kAlMass = 27;
inline constexpr Real kAuMass = 197;
inline constexpr Real kAlGammaMol = 1.1991794844e-6L;  // kJ/mol/K^2
inline constexpr Real kAuCeMol = 6.8989326934e-7L;     // kJ/mol/K^2, gamma of the gold fit
inline constexpr Real kAuTp = 8500;                    // K, the gold fit's saturation temperature
inline constexpr Real kAlGMolPs = 0.00299794871111L;   // kJ/mol/K per ps
inline constexpr Real kAuGaMolPs = 0.004388374346373L;
inline constexpr Real kAuGbMolPs = 0.000204110434715L;
inline constexpr Real kPs = 1e-12L;                         // s
inline constexpr Real kKelvinToEV = 8.617333262145177e-5L;  // kB/e of the gold coupling fit
}  // namespace spline_builtin

// What the electrons of one accepted page are: Ce and Ee, and the coupling
// (absent when no Ge data has been read yet).
struct SplineElectronModel {
  SplineCeModel ce;
  std::optional<SplineGeModel> ge;
};

// The Grueneisen-type electron pressure coefficient.
struct SplinePressure {
  Real Gamma0 = 2.0L / 3;
  Real G1 = 0, G2 = 0, G3 = 0;
  bool add = false;   // "+": the term A(rho)
  bool mult = false;  // "*": the factor M(rho)

  // Gamma(rho) for the reference density rho0.
  [[nodiscard]] Real Gamma(Real rho, Real rho0) const;
};

struct SplineInstall {
  std::shared_ptr<const SplineElectronModel> model;
  SplinePressure pressure;
  bool couplingFromData = true;    // ElAlpha := G(Te)*L(Te) (else it stays as it is)
  std::optional<Real> kappaConst;  // ElKappa := this constant, kW/cm/K (else it stays)
};

// Install ElCe, ElEe, ElPe and ElDPeDTe (= rho*Gamma(rho)*Ce, the derivative
// of ElPe), ElAlpha from the model's coupling unless told otherwise or when
// the model has none, and ElKappa when a constant is given. The functions
// keep the model and the pressure constants; they read ElRho0 from the
// context at call time. The context must outlive them.
void InstallSplineElectrons(SimContext& ctx, const SplineInstall& s);

}  // namespace tessmar
