#pragma once
// The refraction-data window ("RefractData"): the reflectance R and the phase
// displacement P of the heated surface region for a probe of wavelength
// Lambda at normal incidence. The condensed part of the target (cells denser
// than the optical critical density RhoOptC) is cut into optical layers:
// the cold bulk at the inner end (the substrate) and, from the surface
// inward, layers of cells whose density and temperatures agree. Each layer
// gets the complex refractive index n + i k = Sqrt(EpsFunc(rho, Ti, Te, w)),
// and the transfer matrix of the stack (vacuum, layers, substrate) gives the
// amplitude reflection rho; R = |rho|^2, and P is the optical path by which
// the surface appears displaced against the cold substrate (nm, positive
// outward), kept continuous from one calculation to the next.
//
// The table RefrOptData has the header "No", "L-x", "rho", "Ti", "Te", "n",
// "k" and one row per layer from the surface inward, then the substrate;
// "L-x" is the depth of the row's outer boundary below the reference surface
// Lx0 in nm. Every (t, R, P) result is appended to the RP file the user
// chose. Run-file table "refraction".
//
// Layers (all masses and volumes are the mesh's own, so per-cell masses and
// curved meshes give the right optical densities):
//  - the surface node b: the outermost cell with a density above RhoOptC is
//    cell b - 1; a target without such a cell has no condensed layer and
//    nothing is calculated;
//  - the substrate: cells 0, 1, ... C - 1 taken from cell 0 outward while
//    the next cell's density, Ti and Te each lie within 0.002 (relative) of
//    the means of the cells taken so far (and below b);
//  - a layer starts at the outermost cell not yet in a layer and takes the
//    next cell inward while that cell lies above the substrate and the sum of
//    the relative deviations of its density, Ti and Te from the layer's
//    means stays below 0.002; a layer that already holds two cells takes a
//    further cell only when, with that cell, the spread (largest minus
//    smallest) of each quantity over the layer stays within 0.003 of its
//    mean. The means follow a profile smoothly, so a cell on the far side of
//    a local maximum or minimum can lie close to the mean although the layer
//    would then straddle the extremum; the spread does not let it.
//  - a layer's density is its mass over its volume, its Ti and Te the
//    mass-weighted means of its cells.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/complex.h"
#include "base/real.h"
#include "core/sim_context.h"
#include "dialog/dialog_model.h"
#include "format/num_string_format.h"
#include "setup/layers_tab.h"

namespace tessmar {

class THydrStat;

// What the program remembers of the refraction data while it runs, whether
// or not the window exists: the last probe wavelength (the window's Lambda
// starts with it) and the last phase displacement, against which the next
// one is unwrapped.
struct TRefrMemory {
  Real RefrLambda = 620;  // nm
  Real RefrLastP = 0;     // nm
};

// One optical medium below the vacuum: a layer or the substrate.
struct TOpticalLayer {
  int FirstCell = 0;  // cells FirstCell .. FirstCell + Cells - 1
  int Cells = 0;
  Real Depth = 0;  // nm, (Lx0 - x[outer node]) * 1e7
  Real Rho = 0;    // g/cm3
  Real Ti = 0, Te = 0;
  TComplex N;  // refractive index n + i k
};

// The optical layers of a state, from the surface inward, the substrate
// last; empty when no cell is denser than rhoOptC. Indices are not
// evaluated here (N stays zero).
std::vector<TOpticalLayer> OpticalLayers(const THydrStat& s, Real rhoOptC, Real lx0);

// Amplitude reflection coefficient of vacuum over the media `n` (from the
// surface inward, the last one filling the half-space below) with their
// outer boundaries at the depths `z` (nm), for the wavelength lambda (nm):
// the transfer matrix of the interfaces, in the sign convention in which a
// single interface at depth 0 gives (n - 1)/(n + 1).
TComplex TransferReflection(const std::vector<TComplex>& n, const std::vector<Real>& z,
                            Real lambda);

// Writing the RP file failed: "Cannot write file <name>: <reason>".
class RefractFileError : public std::runtime_error {
 public:
  RefractFileError(const std::string& name, int err);
  [[nodiscard]] const std::string& FileName() const { return name_; }
  [[nodiscard]] int Errno() const { return errno_; }

 private:
  std::string name_;
  int errno_;
};

// How a calculation ended.
enum class RefrCalcResult {
  kDone,         // table, R, P and the RP file row are new
  kBadInput,     // Lambda is not a positive number
  kNoModel,      // no permittivity model is set
  kNoCondensed,  // no cell is denser than the optical critical density
  kNoState,      // there is no state with cells
  kNotFinite,    // the permittivity model gave a value that is not a finite number
};

class TRefractData : public DialogModel {
 public:
  TRefractData(SimContext& ctx, TRefrMemory& memory);

  // --- Fields ---
  Real Lambda = 620;   // nm, probe wavelength
  std::string RPFile;  // the name the save dialog proposes for the RP file

  // --- Window state ---
  Real Omega = 0;                     // 1/s, angular frequency of the last calculation
  bool RPFileOpen = false;            // rows go to RPFileName
  std::string RPFileName;             // the RP file chosen
  TStringGrid RefrOptData;            // header row and one row per optical medium
  TNumStringFormat Format;            // the Lambda field's format: the table and the RP file
  Real R = 0, P = 0;                  // the last result
  std::vector<TOpticalLayer> Layers;  // of the last calculation

  // --- Hooks ---
  // The initial temperature field of the target (Tini): the cold reference.
  std::function<Real()> InitialTemperature;
  // The save directory: relative RP file names lie there. Empty: as they are.
  std::function<std::string()> SaveDir;
  // Shows (R, P) in the integral-values window's Refr field.
  std::function<void(TComplex)> ShowRefr;

  // A new window: Lambda from the remembered wavelength, no RP file, an
  // empty table. The RPFile field keeps its name.
  void NewWindow();

  // "Calculate". With `bySender` (the button) every failure is reported; a
  // calculation without a sender (the refresh after an output interval)
  // reports a failure only when it differs from the last one reported.
  // Nothing changes unless the result is kDone. RefractFileError when the
  // row could not be appended to the RP file (after R and P are shown).
  RefrCalcResult Calc(bool bySender);
  // The button: Calc(true), a write failure reported through the port.
  RefrCalcResult CalcClick();
  // ChooseRPFile(ask): with ask, or when a file was chosen before, the save
  // dialog for the RP file; a new file gets the header, an existing one the
  // question "Append new data to existing file" (Yes: append, No: rewrite
  // with the header, Cancel: no file).
  void ChooseRPFile(bool ask);

  // Text of the "_opt.dat" companion: every row of RefrOptData, each cell
  // padded to 10 characters, cells separated by one blank.
  [[nodiscard]] std::string OptDataText() const;
  // The RP file's header and a row of it.
  [[nodiscard]] static std::string RPHeader();
  [[nodiscard]] std::string RPRow(Real timePs, Real r, Real p) const;

 private:
  // Report a failure through the port (see Calc); returns `r`.
  RefrCalcResult Fail(RefrCalcResult r, const std::string& text, bool bySender);
  void AppendRow();

  SimContext& ctx_;
  TRefrMemory& memory_;
  std::string lastFailure_;
};

}  // namespace tessmar
