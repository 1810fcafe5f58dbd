#include "materials/electrons/noble_metall.h"

#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/free_electron_frame.h"

namespace tessmar {

namespace {
constexpr Real kGoldA = 1.7512953367875647e-9L;  // 338e-10/19.3, kJ/g/K^2
constexpr Real kKelvinToEV = 8.617342936120782e-5L;
}  // namespace

void GoldKappaFields::Publish(ElPageFieldSink& sink, int p) {
  const std::string liquid =
      "the molten metal's extra collision rate nu_dl0 + nu_dl1*Ti (liquid and gas phases of the "
      "EOS table at Ti)";
  sink.PageReal(p, "alEdit", "k_al", alEdit, 4)
      .Help(
          HelpOf("k_al",
                 "the coupling per gram (0.2 + (4.3/k_al)*T^3.6/(1 + T^3.5 + 0.9*T^4.1))*1e8/rho0 "
                 "kW/K/g, T = Te in eV; not 0"));
  sink.PageReal(p, "nu_dsolEdit", "nu0", nu_dsolEdit, 3.7e13L)
      .Help(HelpOf("nu0",
                   "the electron-phonon collision rate nu0*(Ti/300)*alpha(Te)/alpha(300 K), alpha "
                   "the coupling (see k_al)",
                   "1/s"));
  sink.PageReal(p, "nu_dl0Edit", "nu_dl0", nu_dl0Edit, 1.1e14L)
      .Help(HelpOf("nu_dl0", liquid, "1/s"));
  sink.PageReal(p, "un_dl1Edit", "nu_dl1", un_dl1Edit, 1.5e11L)
      .Help(HelpOf("nu_dl1", liquid, "1/s/K"));
  sink.PageReal(p, "dbetaEdit", "beta", dbetaEdit, 1)
      .Help(HelpOf("beta", "the electron-electron collision rate beta*(EF/hbar)*(Te/TF)^2"));
  sink.PageReal(p, "EFhEdit", "EF/h", EFhEdit, 1.14e6L)
      .Help("Fermi energy over hbar at rho0, 1/s (shown; the model does not use it)")
      .SetEnabled(false);
  sink.PageReal(p, "nuP1Edit", "nuP1", nuP1Edit, 0)
      .Help("(EF/h)/TF^1.5 at rho0, 1/s/K^1.5 (shown; the model does not use it)")
      .SetEnabled(false);
}

void NobleMetallFields::Publish(ElPageFieldSink& sink) {
  Kappa.Publish(sink, 2);  // el_page::kNobleMetall
}

Real GoldFit::Ee(Real Te, Real tn) {
  return kGoldA * Te * Te * (1.2L + 0.2L * tn);
}

Real GoldFit::Ce(Real Te, Real tn) {
  const Real u = (Te - 3500) / 700;
  return kGoldA * (Te * Te * 0.00018189136353359466L / (1 + u * u) + 2 * Te * (1.2L + 0.2L * tn));
}

namespace {
Real GoldTerm(Real Te) {
  return 0.63661977236758134308L * std::atan((Te - 3500) / 700);
}
}  // namespace

Real GoldEe(Real Te) {
  return GoldFit::Ee(Te, GoldTerm(Te));
}

Real GoldCe(Real Te) {
  return GoldFit::Ce(Te, GoldTerm(Te));
}

Real GoldAlpha(Real kal, Real rho0, Real Te) {
  const Real T = Te * kKelvinToEV;
  if (!(T > 0)) return 0.2e8L / rho0;
  const Real t35 = T * T * T * std::sqrt(T);
  const Real t36 = t35 * std::exp(0.1L * std::log(T));
  const Real t41 = t36 * std::sqrt(T);
  return (0.2L + (4.3L / kal) * t36 / (1 + t35 + 0.9L * t41)) * 1e8L / rho0;
}

Real GoldFit::Term(Real Te) {
  Terms& t = terms_.At();
  // Newest first: a pass asks again for the temperatures the pass before
  // left, the two entered last.
  constexpr int n = static_cast<int>(std::tuple_size_v<decltype(t.kept)>);
  for (int k = 0, j = t.next; k < n; ++k, j = j == 0 ? n - 1 : j - 1) {
    const Terms::Entry& e = t.kept[static_cast<std::size_t>(j)];
    if (e.Te == Te) return e.tn;
  }
  const Real tn = GoldTerm(Te);
  t.next = (t.next + 1) % n;
  t.kept[static_cast<std::size_t>(t.next)] = Terms::Entry{Te, tn};
  return tn;
}

Real GoldFit::Alpha(Real kal, Real rho0, Real Te) {
  Alphas& a = alphas_.At();
  // A new temperature replaces the entry used less recently: a pass asks for
  // the coupling at the cell's new electron temperature and at the old
  // level's, which stays for the whole step.
  for (int j = 0; j < 2; ++j) {
    const Alphas::Entry& e = a.kept[static_cast<std::size_t>(j)];
    if (e.Te == Te && e.kal == kal && e.rho0 == rho0) {
      a.next = j;
      return e.alpha;
    }
  }
  const Real alpha = GoldAlpha(kal, rho0, Te);
  a.next ^= 1;
  a.kept[static_cast<std::size_t>(a.next)] = Alphas::Entry{Te, kal, rho0, alpha};
  return alpha;
}

GoldKappa::GoldKappa(const SimContext& ctx, const GoldKappaFields& f, const FreeElectronGas& gas,
                     std::shared_ptr<GoldFit> fit)
    : ctx_(ctx),
      fit_(fit ? std::move(fit) : std::make_shared<GoldFit>()),
      dense_(&ctx.Thermal.EvalCell) {
  nu0p_ = f.nu_dsolEdit / 300 / GoldAlpha(ctx.ElAlphaRho, ctx.ElRho0, 300);
  nudl0_ = f.nu_dl0Edit;
  nudl1_ = f.un_dl1Edit;
  betap_ = f.dbetaEdit / el::kHbarKJs;
  EF1_ = gas.EF1;
  TF1_ = gas.TF1;
}

Real GoldKappa::operator()(Real Ti, Real Te, Real rho) const {
  // No free electrons at and below rho_md: no conduction. Between rho_md and
  // 2 rho_md the conduction follows the share w of the free electrons, and
  // the plasma limit is that of the whole density, so that kappa falls to 0
  // at rho_md instead of growing without bound.
  const Real md = ctx_.ElRhoMd;
  if (rho <= md || !(Te > 0)) return 0;
  const Real rho0 = ctx_.ElRho0;
  Dense& d = dense_.At();
  if (rho != d.rho || rho0 != d.rho0 || md != d.md) {
    // the density's terms: on a fixed mesh of one density every cell has them
    d.w = md != 0 ? DensityWeight(rho / md) : 1;
    const Real r23 = Pow23(rho);
    d.EF = EF1_ * r23;
    d.EFeff = d.w == 1 ? d.EF : EF1_ * Pow23(rho * d.w);
    d.TF = TF1_ * r23;
    const Real x = rho / rho0;
    d.x13 = x * std::exp(0.3L * std::log(x));
    d.rho = rho;
    d.rho0 = rho0;
    d.md = md;
  }
  const Real w = d.w, EF = d.EF, EFeff = d.EFeff, TF = d.TF;
  const Real u = Te / TF;
  Real nu = fit_->Alpha(ctx_.ElAlphaRho, rho0, Te) * Ti * nu0p_ + betap_ * EFeff * u * u;
  switch (TablePhase(ctx_, Ti, rho)) {
    case 2:
    case 6: nu += (1 - TableMix(ctx_, Ti, rho)) * (nudl0_ + nudl1_); break;
    case 3:
    case 4:
    case 5: nu += nudl0_ + nudl1_ * Ti; break;
    default: break;
  }
  const Real nuDeg = nu / d.x13;
  const Real nuPl = EF / el::kHbarKJs / (u * std::sqrt(u));
  const Real nuTot = 1 / std::sqrt(1 / (nuDeg * nuDeg) + 1 / (nuPl * nuPl));
  const Real kT = el::kBoltzErg * Te;
  const Real ef = 4e9L * EFeff;
  const Real vsq = std::sqrt(kT * kT + ef * ef) / el::kElectronMass;
  return w * rho * fit_->Ce(Te) * vsq / nuTot;
}

void InstallNobleMetall(SimContext& ctx, const NobleMetallFields& f, const FreeElectronGas& gas) {
  ctx.ElAlphaRho = f.Kappa.alEdit;
  auto fit = std::make_shared<GoldFit>(&ctx.Thermal.EvalCell);
  ctx.ElEe.Install([fit](Real Te, Real) { return fit->Ee(Te); });
  ctx.ElCe.Install([fit](Real Te, Real) { return fit->Ce(Te); });
  // Pe is the frame's gas (installed by the frame); its derivative with it.
  auto fermi = std::make_shared<FermiElectrons>(ctx);
  ctx.ElDPeDTe.Install([fermi](Real Te, Real rho) { return fermi->DPeDTe(Te, rho); });
  ctx.ElAlpha.Install(
      [&ctx, fit](Real Te, Real) { return fit->Alpha(ctx.ElAlphaRho, ctx.ElRho0, Te); });
  auto kappa = std::make_shared<GoldKappa>(ctx, f.Kappa, gas, fit);
  ctx.ElKappa.Install([kappa](Real Ti, Real Te, Real rho) { return (*kappa)(Ti, Te, rho); });
}

}  // namespace tessmar
