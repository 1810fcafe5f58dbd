#include "setup/refract_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/posix_file.h"
#include "base/question_port.h"
#include "core/hydr_stat.h"

namespace tessmar {

namespace {

constexpr const char* kEol = "\r\n";
constexpr Real kSpeedOfLight = 3e10L;  // cm/s
constexpr Real kNmPerCm = 1e7L;
// Cells whose quantities lie this close (relative) to the means belong to
// one optical medium; a layer of more than two cells keeps the spread of
// each quantity within kSpreadLimit of its mean.
constexpr Real kSameMedium = 0.002L;
constexpr Real kSpreadLimit = 0.003L;

const std::vector<std::string> kTitles = {"No", "L-x", "rho", "Ti", "Te", "n", "k"};

std::string PadLeft(const std::string& s, std::size_t w) {
  if (s.size() >= w) return s;
  return std::string(w - s.size(), ' ') + s;
}

std::string PadRight(const std::string& s, std::size_t w) {
  if (s.size() >= w) return s;
  return s + std::string(w - s.size(), ' ');
}

// A cell of an RP file row: right-aligned in `w` characters, and never
// touching the cell before it.
std::string RPCell(const std::string& s, std::size_t w) {
  return s.size() >= w ? " " + s : PadLeft(s, w);
}

Real Relative(Real q, Real mean) {
  if (mean == 0) return q == 0 ? 0 : std::numeric_limits<Real>::infinity();
  return std::fabs(q - mean) / std::fabs(mean);
}

// Mass-weighted sums of the cells of one medium.
struct MediumSums {
  Real mass = 0, volume = 0, ti = 0, te = 0;
  Real lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  int cells = 0;

  void Add(Real m, Real v, const Real q[3]) {
    mass += m;
    volume += v;
    ti += m * q[1];
    te += m * q[2];
    for (int k = 0; k < 3; ++k) {
      lo[k] = cells == 0 ? q[k] : std::fmin(lo[k], q[k]);
      hi[k] = cells == 0 ? q[k] : std::fmax(hi[k], q[k]);
    }
    ++cells;
  }
  [[nodiscard]] Real Mean(int k) const {
    if (k == 0) return mass / volume;
    return (k == 1 ? ti : te) / mass;
  }
};

// Density, Ti and Te of cell i.
void CellQuantities(const THydrStat& s, const TThermState* th, int i, Real q[3]) {
  const auto k = static_cast<std::size_t>(i);
  q[0] = s.Density(i);
  q[1] = s.T[k];
  q[2] = th != nullptr && k < th->Te.size() ? th->Te[k] : s.T[k];
}

TOpticalLayer MakeLayer(const THydrStat& s, const MediumSums& m, int first, Real lx0) {
  TOpticalLayer L;
  L.FirstCell = first;
  L.Cells = m.cells;
  L.Depth = (lx0 - s.x[static_cast<std::size_t>(first + m.cells)]) * kNmPerCm;
  L.Rho = m.Mean(0);
  L.Ti = m.Mean(1);
  L.Te = m.Mean(2);
  return L;
}

// Exp(i*w) and Exp(-i*w) of a complex w.
TComplex ExpI(TComplex w) {
  return cplx::Exp(cplx::Make(-w.Im, w.Re));
}
TComplex ExpMinusI(TComplex w) {
  return cplx::Exp(cplx::Make(w.Im, -w.Re));
}

int WriteNewFile(const std::string& name, const std::string& text) {
  return WriteFileReplacing(name, text);
}

// Append a row to an existing file; what was written of a failed row is cut
// off again. 0 or errno.
int AppendRowTo(const std::string& name, const std::string& row) {
  return AppendToExistingFile(name, row);
}

bool Exists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0;
}

}  // namespace

// ---------------------------------------------------------------- layers

std::vector<TOpticalLayer> OpticalLayers(const THydrStat& s, Real rhoOptC, Real lx0) {
  std::vector<TOpticalLayer> out;
  const int N = s.CellCount();
  if (N <= 0) return out;
  const auto* th = dynamic_cast<const TThermState*>(&s);
  // The surface: cell b - 1 is the outermost cell denser than rhoOptC. The
  // search stops at cell 0: an expanded target may have none.
  int b = N;
  while (b > 0 && s.Density(b - 1) <= rhoOptC) --b;
  if (b == 0) return out;

  Real q[3];
  // The substrate: the bulk at the inner end, as long as it stays uniform.
  MediumSums bulk;
  CellQuantities(s, th, 0, q);
  bulk.Add(s.CellMassOf(0), s.CellVolume(0), q);
  for (int c = 1; c < b; ++c) {
    CellQuantities(s, th, c, q);
    bool same = true;
    for (int k = 0; k < 3; ++k) same = same && Relative(q[k], bulk.Mean(k)) <= kSameMedium;
    if (!same) break;
    bulk.Add(s.CellMassOf(c), s.CellVolume(c), q);
  }
  const int C = bulk.cells;

  // The layers, from the surface inward down to the substrate.
  int top = b;
  while (top > C) {
    MediumSums layer;
    CellQuantities(s, th, top - 1, q);
    layer.Add(s.CellMassOf(top - 1), s.CellVolume(top - 1), q);
    for (int j = top - 2; j >= C; --j) {
      CellQuantities(s, th, j, q);
      Real deviation = 0;
      for (int k = 0; k < 3; ++k) deviation += Relative(q[k], layer.Mean(k));
      if (!(deviation < kSameMedium)) break;
      if (layer.cells >= 2) {
        bool narrow = true;
        for (int k = 0; k < 3; ++k) {
          const Real spread = std::fmax(layer.hi[k], q[k]) - std::fmin(layer.lo[k], q[k]);
          narrow = narrow && spread <= kSpreadLimit * std::fabs(layer.Mean(k));
        }
        if (!narrow) break;
      }
      layer.Add(s.CellMassOf(j), s.CellVolume(j), q);
    }
    out.push_back(MakeLayer(s, layer, top - layer.cells, lx0));
    top -= layer.cells;
  }
  out.push_back(MakeLayer(s, bulk, 0, lx0));
  return out;
}

// ---------------------------------------------------------------- transfer matrix

TComplex TransferReflection(const std::vector<TComplex>& n, const std::vector<Real>& z,
                            Real lambda) {
  if (n.empty()) return kComplexZero;
  const Real delta = 2 * kPi / lambda;
  // Depths are taken from the first interface: the reflection of the same
  // stack one vacuum path z0 deeper is this one times Exp(2 i delta z0), and
  // the exponentials of absorbing media then grow only over the depth of the
  // stack itself.
  const Real z0 = z[0];
  TComplex U[2] = {kComplexOne, kComplexZero};
  TComplex W[2] = {kComplexZero, kComplexOne};
  TComplex s = kComplexOne;  // vacuum above the surface
  for (std::size_t j = 0; j < n.size(); ++j) {
    const TComplex c = n[j];
    const Real zj = z[j] - z0;
    const TComplex ratio = s / c;
    const TComplex plus = Real{0.5} * cplx::AddReal(ratio, 1);     // (1 + s/c)/2
    const TComplex minus = Real{0.5} * cplx::RealMinus(1, ratio);  // (1 - s/c)/2
    const TComplex e = plus * ExpMinusI((delta * zj) * (c - s));
    const TComplex g = minus * ExpMinusI((delta * zj) * (c + s));
    const TComplex l = minus * ExpI((delta * zj) * (c + s));
    const TComplex h = plus * ExpI((delta * zj) * (c - s));
    for (int k = 0; k < 2; ++k) {
      const TComplex u = U[k], w = W[k];
      U[k] = e * u + g * w;
      W[k] = l * u + h * w;
    }
    s = c;
  }
  return (W[0] / W[1]) * ExpI(cplx::Make(2 * delta * z0, 0));
}

// ---------------------------------------------------------------- window

RefractFileError::RefractFileError(const std::string& name, int err)
    : std::runtime_error("Cannot write file " + name +
                         (err != 0 ? std::string(": ") + std::strerror(err) : std::string())),
      name_(name),
      errno_(err) {}

TRefractData::TRefractData(SimContext& ctx, TRefrMemory& memory)
    : DialogModel("refraction", "RefractData"), ctx_(ctx), memory_(memory) {
  Format.SetPressigion(6);
  Format.SetDefaultDec(false);
  Format.SetDecSeparator('.');
  AddReal("Lambda", "Lambda [nm]", Lambda, 620)
      .FormatBy(&Format)
      .Help("wavelength of the probe light in nm (a positive number)");
  AddText("RPFile", "RP file", RPFile, "")
      .Help(
          "name proposed for the file of (t, R, P) rows; a relative name lies in the save "
          "directory");
  AddButton("CalcBtn", "Calculate", [this] {
    CalcClick();
  }).Help("layers, R and P of the current state; the row goes to the RP file");
  Lambda = memory_.RefrLambda;
  RefrOptData.Cells = {kTitles};
}

void TRefractData::NewWindow() {
  Lambda = memory_.RefrLambda;
  Omega = 0;
  RPFileOpen = false;
  RPFileName.clear();
  RefrOptData.Cells = {kTitles};
  RefrOptData.Row = -1;
  R = 0;
  P = 0;
  Layers.clear();
  lastFailure_.clear();
}

RefrCalcResult TRefractData::Fail(RefrCalcResult r, const std::string& text, bool bySender) {
  if (bySender || text != lastFailure_) ctx_.Port().Inform(text, MessageKind::Error);
  lastFailure_ = text;
  return r;
}

RefrCalcResult TRefractData::Calc(bool bySender) {
  if (!std::isfinite(Lambda) || Lambda <= 0) {
    SetFocus("Lambda", "must be a positive number of nm");
    return Fail(RefrCalcResult::kBadInput,
                "Lambda: the probe wavelength must be a positive number of nm, not " +
                    Format.ToText(Lambda),
                bySender);
  }
  if (ctx_.EpsFunc.Empty())
    return Fail(RefrCalcResult::kNoModel,
                "No permittivity model is set: the refraction data need the permittivity of "
                "the heated matter (the reflectance dialog sets it)",
                bySender);
  if (!ctx_.State || ctx_.State->CellCount() <= 0)
    return Fail(RefrCalcResult::kNoState, "No state: build the target first", bySender);
  const THydrStat& s = *ctx_.State;
  std::vector<TOpticalLayer> layers = OpticalLayers(s, ctx_.RhoOptC, ctx_.Lx0);
  if (layers.empty())
    return Fail(RefrCalcResult::kNoCondensed,
                "No condensed layer: no cell is denser than the optical critical density " +
                    Format.ToText(ctx_.RhoOptC) + " g/cm3",
                bySender);

  const Real lambda = Lambda;
  const Real omega = 2 * kPi / lambda * kNmPerCm * kSpeedOfLight;
  // The refractive index of a medium; false when the model gives no finite one.
  std::string what;
  auto index = [&](Real rho, Real ti, Real te, TComplex& n) {
    try {
      const TComplex eps = ctx_.EpsFunc(rho, ti, te, omega);
      n = cplx::Sqrt(eps);
    } catch (const std::exception& e) {
      what = std::string(": ") + e.what();
      return false;
    }
    return std::isfinite(n.Re) && std::isfinite(n.Im);
  };
  std::vector<TComplex> n;
  std::vector<Real> z;
  for (std::size_t j = 0; j < layers.size(); ++j) {
    TOpticalLayer& L = layers[j];
    if (!index(L.Rho, L.Ti, L.Te, L.N)) {
      const std::string medium = j + 1 == layers.size()
                                     ? std::string("the substrate")
                                     : "the layer of cells " + std::to_string(L.FirstCell) +
                                           " to " + std::to_string(L.FirstCell + L.Cells - 1);
      return Fail(RefrCalcResult::kNotFinite,
                  "The permittivity model gives no finite refractive index for " + medium + what,
                  bySender);
    }
    n.push_back(L.N);
    z.push_back(L.Depth);
  }
  const Real tini = InitialTemperature ? InitialTemperature() : 0;
  TComplex nRef;
  if (!index(ctx_.rho0, tini, tini, nRef))
    return Fail(RefrCalcResult::kNotFinite,
                "The permittivity model gives no finite refractive index for the cold "
                "substrate" +
                    what,
                bySender);

  const TComplex rho = TransferReflection(n, z, lambda);
  const Real r = cplx::AbsSqr(rho);
  const Real dL = lambda * cplx::Arg(rho) / (4 * kPi);
  const TComplex rhoRef = cplx::Sub(nRef, kComplexOne) / cplx::AddReal(nRef, 1);
  Real p = lambda * cplx::Arg(rhoRef) / (4 * kPi) - dL;
  // The phase is known modulo half a wavelength: the displacement nearest
  // to the last one is taken.
  const Real half = lambda / 2;
  p += half * std::round((memory_.RefrLastP - p) / half);
  if (!std::isfinite(r) || !std::isfinite(p))
    return Fail(RefrCalcResult::kNotFinite,
                "The transfer matrix of the layers gives no finite reflectance", bySender);

  // Everything is known: the window takes the new values.
  lastFailure_.clear();
  memory_.RefrLambda = lambda;
  memory_.RefrLastP = p;
  Omega = omega;
  R = r;
  P = p;
  Layers = std::move(layers);
  RefrOptData.Cells = {kTitles};
  for (std::size_t j = 0; j < Layers.size(); ++j) {
    const TOpticalLayer& L = Layers[j];
    RefrOptData.Cells.push_back({std::to_string(j + 1), Format.ToText(L.Depth),
                                 Format.ToText(L.Rho), Format.ToText(L.Ti), Format.ToText(L.Te),
                                 Format.ToText(L.N.Re), Format.ToText(L.N.Im)});
  }
  if (ShowRefr) ShowRefr(cplx::Make(R, P));
  if (!RPFileOpen) ChooseRPFile(true);
  if (RPFileOpen) AppendRow();
  return RefrCalcResult::kDone;
}

RefrCalcResult TRefractData::CalcClick() {
  try {
    return Calc(true);
  } catch (const RefractFileError& e) {
    ctx_.Port().Inform(e.what(), MessageKind::Error);
    return RefrCalcResult::kDone;
  }
}

void TRefractData::AppendRow() {
  const std::string row = RPRow(ctx_.Time * 1e12L, R, P);
  if (const int err = AppendRowTo(RPFileName, row); err != 0)
    throw RefractFileError(RPFileName, err);
}

void TRefractData::ChooseRPFile(bool ask) {
  if (!ask && RPFileName.empty()) return;
  QuestionPort& port = ctx_.Port();
  FileRequest req;
  req.mode = FileMode::Save;
  req.filter = "Data file|*.DAT";
  req.defaultExt = "DAT";
  req.overwritePrompt = true;
  if (!RPFileName.empty()) {
    req.fileName = RPFileName;
  } else if (!RPFile.empty()) {
    const std::string dir = SaveDir ? SaveDir() : std::string();
    req.fileName = RPFile.front() == '/' || dir.empty() ? RPFile : dir + RPFile;
  }
  const auto answer = port.ChooseFile(req);
  if (!answer) return;
  RPFileName = answer->fileName;
  // The field proposes this file next time (and a run file names it):
  // relative to the save directory when it lies there.
  const std::string dir = SaveDir ? SaveDir() : std::string();
  RPFile =
      !dir.empty() && RPFileName.size() > dir.size() && RPFileName.compare(0, dir.size(), dir) == 0
          ? RPFileName.substr(dir.size())
          : RPFileName;
  auto create = [&] {
    if (const int err = WriteNewFile(RPFileName, RPHeader()); err != 0) {
      port.Inform(RefractFileError(RPFileName, err).what(), MessageKind::Error);
      return false;
    }
    return true;
  };
  if (!Exists(RPFileName)) {
    RPFileOpen = create();
    return;
  }
  switch (port.Ask("Append new data to existing file", {Button::Yes, Button::No, Button::Cancel})) {
    case Button::Yes: RPFileOpen = true; break;
    case Button::No: RPFileOpen = create(); break;
    default: RPFileOpen = false; break;
  }
}

std::string TRefractData::OptDataText() const {
  std::string out;
  for (const auto& row : RefrOptData.Cells) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      out += PadRight(row[c], 10);
      out += c + 1 < row.size() ? " " : kEol;
    }
  }
  return out;
}

std::string TRefractData::RPHeader() {
  return RPCell("t", 12) + RPCell("R", 12) + RPCell("P", 12) + kEol;
}

std::string TRefractData::RPRow(Real timePs, Real r, Real p) const {
  return RPCell(Format.ToText(timePs), 12) + RPCell(Format.ToText(r), 14) +
         RPCell(Format.ToText(p), 12) + kEol;
}

}  // namespace tessmar
