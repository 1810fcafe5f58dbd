/*
 * Classifies a material state into a phase code, label and display colour, and maps tabulated
 * codes to predicates and mass fractions. PhaseCodeCalled tries the table, the model's phase
 * function, its gas and melting predicates, then its colour function, in that order.
 */
#include "materials/eos/phase.h"

#include <array>
#include <cstdlib>

namespace tessmar {

namespace {
constexpr std::array<const char*, 10> kPhaseLabels = {"o", "S",  "SL",  "L",  "LG",
                                                      "G", "SG", "Sae", "Se", "SeL"};
}  // namespace

std::string PhaseLabel(int code) {
  std::string out = code < 0 ? "m" : " ";
  const int a = std::abs(code);
  // Codes outside 0..9 print with their own sign, so -12 gives "m-12" and 12 gives " 12".
  if (a <= 9)
    out += kPhaseLabels[a];
  else
    out += std::to_string(code);
  return out;
}

bool Never(Real, Real) {
  return false;
}

namespace {
// A predicate slot's answer, without the call when it holds Never.
bool Holds(const BoolFn& f, Real T, Real rho) {
  return f.Tag() != NeverTag() && f(T, rho);
}
}  // namespace

void InstallNever(BoolFn& slot) {
  slot.InstallTagged(Never, NeverTag());
}

int phase_detail::PhaseCodeCalled(const SimContext& ctx, Real T, Real rho) {
  // TabEOS wins over every model function; without TabPhaseFn it throws instead of falling back.
  if (ctx.TabEOS) {
    if (!ctx.TabPhaseFn)
      throw TableUnavailableError(
          "PhaseCode: the tabulated equation of state of the main material is not available");
    return ctx.TabPhaseFn(T, rho);
  }
  if (ctx.PhaseCodeFn) return ctx.PhaseCodeFn(T, rho);
  if (ctx.EosIsGas) {
    // Gas is tested before melting, so a state that is both gas and melted is reported as 5.
    if (Holds(ctx.EosIsGas, T, rho)) return 5;
    return ctx.EosIsMelted && Holds(ctx.EosIsMelted, T, rho) ? 3 : 1;
  }
  if (ctx.EosIsMelted) return Holds(ctx.EosIsMelted, T, rho) ? 3 : 1;
  if (ctx.PhaseColor) {
    const TColor c = ctx.PhaseColor(T, rho);
    if (c == colors::kDarkRed) return 1;
    if (c == colors::kBlue) return 3;
    if (c == colors::kGreen) return 5;
    return 0;
  }
  return 0;
}

int PhaseCodel(const SimContext& ctx, Real T, Real rho) {
  if (ctx.TabEOSl) {
    if (!ctx.TabPhaseFnl)
      throw TableUnavailableError(
          "PhaseCodel: the tabulated equation of state of the left material is not available");
    return ctx.TabPhaseFnl(T, rho);
  }
  if (ctx.PhaseCodeFnl) return ctx.PhaseCodeFnl(T, rho);
  return 0;
}

TColor PredicateColor(const SimContext& ctx, Real T, Real rho) {
  // Unlike PhaseCodeCalled, the slots are called directly here, Never included.
  if (ctx.EosIsGas && ctx.EosIsGas(T, rho)) return colors::kGreen;
  if (ctx.EosIsMelted && ctx.EosIsMelted(T, rho)) return colors::kBlue;
  return colors::kDarkRed;
}

TColor ConstantViolet(Real, Real) {
  return colors::kViolet;
}

TColor TableColor(int code) {
  // Mod 7 folds the tabulated codes onto the basic ones: 8 gives dark red, 9 silver, 7 grey.
  switch (std::abs(code) % 7) {
    case 1: return colors::kDarkRed;
    case 2: return colors::kSilver;
    case 3: return colors::kBlue;
    case 4: return colors::kTeal;
    case 5: return colors::kGreen;
    case 6: return colors::kFuchsia;
    default: return colors::kGrey;
  }
}

TColor TableColorl(int code) {
  switch (std::abs(code)) {
    case 1: return colors::kDarkRed;
    case 3: return colors::kLime;
    case 4: return colors::kTeal;
    case 5: return colors::kAqua;
    case 6: return colors::kPurple;
    default: return colors::kGrey;
  }
}

bool TableCodeIsMelted(int k) {
  // For example 7 and 8 fold to 0 and 1 (not melted), while 9 folds to 2 (melted).
  return std::abs(k) % 7 >= 2;
}

bool TableCodeIsGas(int k) {
  const int a = std::abs(k);
  return a >= 4 && a <= 6;
}

bool TableCodeIsVapour(int k) {
  const int a = std::abs(k);
  return a == 4 || a == 5;
}

Real TableCodeLiqFrac(int k, Real x) {
  // x is the liquid share in liquid-gas but the solid share in solid-liquid, hence 1 - x for code
  // 2.
  switch (std::abs(k) % 7) {
    case 2: return 1 - x;
    case 3: return 1;
    case 4: return x;
    default: return 0;
  }
}

Real TableCodeSolFrac(int k, Real x) {
  // The absolute code without mod 7: tabulated solid 7 is fully solid, 9 takes x like 2, and 8
  // holds none.
  switch (std::abs(k)) {
    case 1:
    case 7: return 1;
    case 2:
    case 9: return x;
    case 6: return k > 0 ? x : 0;  // a metastable solid-gas state holds no solid
    default: return 0;
  }
}

}  // namespace tessmar
