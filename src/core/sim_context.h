#pragma once
// The simulation context: the one object that owns everything the program
// treats as global state of a simulation: the three solver objects, the
// geometry and mass scalars of the Lagrangian mesh, boundary settings, time and
// step control, artificial viscosity, iteration control and convergence
// records, the model switches and every function slot of the materials.
// Members carry the program's own names. Two contexts are two independent
// simulations; nothing here is static.
//
// Internal units: cm, s, g/cm3, K, kJ/g, GPa; `UnitScale` (cm/s) joins
// mechanics and thermodynamics (1 kJ/g = UnitScale^2 (cm/s)^2).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/color.h"
#include "base/complex.h"
#include "base/question_port.h"
#include "base/real.h"
#include "base/slot.h"
#include "core/fracture.h"
#include "core/sweep.h"
#include "core/thermal_scratch.h"

namespace tessmar {

class THydrStat;
// The parameter sets of the analytic EOS models (defined with the models); the
// context holds them so that the installed functions of the main and the left
// material read one shared set at call time.
struct EosParams;
// A tabulated equation of state (defined with the tables); the context holds
// the sets of the main and the left material.
class TStatEqTables;

// Parameters of the reflectance model of the heated surface (a film of a
// Drude-like metal probed at normal incidence); stored by the reflectance
// dialog and read by the reflectance history and the permittivity model.
struct ReflParams {
  Real Lambda = 800;        // nm, probe wavelength
  Real HH = 800;            // nm, film thickness at the density Rho00*Xa
  Real Rho00 = 19.5L;       // g/cm3, density scale
  Real Xa = 19.3L / 19.5L;  // rho0/rho00, the reference density in units of Rho00
  Real Ens = -9.2L;         // eV, energy scale of the collision terms (negative)
  Real Ksiss = 0.75L;       // weight of the s-s collision term
  Real Ksisd = 1;           // weight of the s-d collision term
  Real R0 = 0;              // reference reflectance; 0 while none is set
};

// The electron energy (kJ/g) and pressure (GPa) of a cell at its lattice
// temperature T and at its electron temperature Te.
struct TElectronPair {
  Real EeT = 0, PeT = 0, EeTe = 0, PeTe = 0;
};

// The energy (kJ/g) and pressure (GPa) of an EOS model at one (T, rho), with
// its heat capacity there (kJ/g/K).
struct TEosPair {
  Real E = 0, P = 0, Cv = 0;
};

using RealFn = Slot<Real(Real, Real)>;  // (T|E|P, rho) -> value
using BoolFn = Slot<bool(Real, Real)>;  // (T, rho) -> predicate
using IntFn = Slot<int(Real, Real)>;    // (T, rho) -> phase code
using ColorFn = Slot<TColor(Real, Real)>;
using KappaFn = Slot<Real(Real, Real, Real)>;  // (Ti, Te, rho) -> conductivity
using ShapeFn = Slot<Real(Real)>;              // a shape of one variable (x, y or t)

// One convergence record of the iterations: the largest change of the previous
// iteration (floored), the scale of the largest value, the sum of squared
// changes of the previous iteration and the tolerance scale of that sum.
struct TConvRecord {
  Real PrevMax = 0;
  Real MaxScale = 0;
  Real PrevSum = 0;
  Real SumScale = 0;
};

// The shared constants of the free-electron metal pages, read by their slot
// functions at call time (a later OK of another metal page changes them for
// functions still installed, as the layer switch restores them per material).
struct ElMetalParams {
  Real RhoMd2 = 0;     // g/cm3, 2*rho_md
  Real TeC = 0;        // K, below it the combination functions follow the table's phase
  Real TeCHalf = 0;    // K, TeC/2
  Real VeC = 0;        // cm3/g, specific volume separating the metal from the electron gas
  Real GammaCoef = 0;  // gamma0 * rho0_eff^(2/3), kJ/g/K^2 * (g/cm3)^(2/3)
  Real KplCoef = 0;    // Kp of the plasma conductivity Kp * Te^(5/2), kW/cm/K^(7/2)
  Real EFTeCHalf = 0;  // K, TeC/2 of the kappa-alpha-beta frame (its own)
};

// One layer of a layered target: which material, which cells, its initial
// density and the adhesion pressure of its interface.
struct LayerRecord {
  int Material = 0;  // index into Materials
  int FirstCell = 0;
  int CellCount = 0;
  Real Rho0 = 0;  // g/cm3
  Real Padh = 0;  // GPa, the PadhEdit value
};

// Snapshot of a complete material configuration, restored by SelectMaterial:
// the electron page, the EOS model and material, the electron and ion slot
// functions, the NoElEOS option, the shear modulus and the electron constants.
struct MaterialRecord {
  int ElPage = 0;
  int EOSType = -1;
  int EOSMaterial = 0;
  bool NoElEOS = false;
  std::function<Real(Real, Real)> ElEe, MatEe, ElPe, MatPe, ElCe, MatCe, ElAlpha, IonKappa;
  std::function<Real(Real, Real)> ElDPeDTe, MatDPeDTe;
  std::function<Real(Real, Real, Real)> ElKappa;
  bool SpallOn = false;
  std::shared_ptr<const SpallParams> Spall;  // the fracture settings; none without spallation
  Real ShearG = 0;                           // GPa, 0 without the elastic model
  Real ElAlphaRho = 0;
  Real ElRho0 = 0;
  Real ElRhoMd = 0;
  Real ElKappaConst = 0;  // the Constant page's conductivity, read at call time
  Real FluxLimit = 1e30L;
  Real TeC = 0;  // K
  Real VeC = 0;  // cm3/g
  // The free-electron constants the metal pages' functions read at call time.
  ElMetalParams ElMetal;
  Real ElCcl = 0;
  Real ElZ = 0;
  Real ElMAt = 0;
  std::vector<std::array<Real, 3>> Coefficients;  // tabulated metal page only
  // The EOS models' parameter sets as they were when the material was recorded,
  // so that two layers of one model with different parameters stay apart.
  std::shared_ptr<const EosParams> EosParamsSnapshot;
};

// Parameters of the ideal gases, shared by the main and the left material.
struct IdealGasParams {
  Real IgGamma1 = 0;  // gamma - 1
  Real AtMass = 0;    // "M atom" (reduced) or molar mass in g/mol
  Real CvConst = 0;   // heat capacity of the reduced ideal gas (also PGlass, Water-a)
  Real RGasM = 0;     // gas constant / molar mass, kJ/g/K
  Real CvGasM = 0;    // RGasM / (gamma - 1)
};

class SimContext {
 public:
  // Questions, messages and sounds go through the port; without one the
  // context answers every question with its safe default and records nothing.
  explicit SimContext(QuestionPort* port = nullptr);
  ~SimContext();
  SimContext(const SimContext&) = delete;
  SimContext& operator=(const SimContext&) = delete;

  [[nodiscard]] QuestionPort& Port() const { return *port_; }
  void SetPort(QuestionPort* port);

  // --- The three solver objects (all of one class at any time) ---
  std::unique_ptr<THydrStat> State;      // accepted level at `Time`
  std::unique_ptr<THydrStat> NewState;   // the new time level during a step
  std::unique_ptr<THydrStat> IterState;  // every other iterate of the new level
  // Exchange `State` and `NewState` after an accepted step (references, not data).
  void SwapStates() noexcept { State.swap(NewState); }

  // --- Geometry and mesh ---
  int Dspc = 1;                // 1 plane equal-mass, 0 plane per-cell masses, 2 cylinder, 3 sphere
  int SpaceDim = 1;            // nu = max(Dspc, 1)
  int GeomExp = 0;             // nu - 1
  Real GeomFactor = 1;         // 2^(nu-1)*pi, 1 in plane
  Real L = 0;                  // cm, initial total length
  Real h0 = 0;                 // cm, initial uniform cell width L/N
  Real rho0 = 0;               // g/cm3, initial density of the main material
  Real rho0l = 0;              // g/cm3, initial density of the second ("left") material
  Real dm = 0;                 // g/cm2, cell mass of the equal-mass plane mesh
  int ShiftDiv = 0;            // signed count of cells of the second material
  Real Lx0 = 0;                // cm, reference position of the outer surface
  Real xGr0 = 0;               // cm, reference position of the interface with the second material
  std::vector<Real> NodeMass;  // [0..N]
  std::vector<Real> CellMass;  // [0..N-1]
  std::vector<Real> HalfVol;   // [0..2N+1], halves of the cells of the uniform initial mesh
  // Set Dspc and the scalars that follow from it (SpaceDim, GeomExp, GeomFactor).
  void SetGeometry(int dspc);

  // --- Boundary settings of the mechanics ---
  Real Pout = 0;  // GPa, external pressure on nodes 0 and N; also P[N]
  bool LeftFixed = false;
  bool LeftNonNeg = false;
  bool NoMove = false;
  bool KeepVL = false;
  bool VRightByP = false;
  Real VRightCoef = 0;
  // Closures of the heat-conduction sweep at the two ends ("0 Bound", "End
  // Bound") and their fixed temperatures (fields T0, Tq)
  HeatBC HeatBCLeft = HeatBC::kNoFlux;
  HeatBC HeatBCRight = HeatBC::kNoFlux;
  Real T0Left = 0;
  Real T0Right = 0;
  // Install the closures: "T0 =" at an end whose flag is set, "k = 0" otherwise.
  void SetHeatBoundaries(bool leftIsT0, bool rightIsT0, Real TRight, Real TLeft);

  // --- Time, step and run control ---
  Real Time = 0;   // s, time of State
  Real dtMax = 0;  // s, largest time step
  bool Running = false;
  int IterLimit = 7;  // 7, or 50 at the floor step
  bool AtFloorStep = false;
  int IterCount = 0;
  // Largest factor by which an accepted step may grow the next one; 0 leaves
  // the growth to the iteration count alone (2/sqrt(k) + 0.7).
  Real StepGrowthCap = 0;
  // Set by the step controller when the attempt repeats a refused one from
  // the same accepted level: what depends on that level alone is reused.
  bool RetryOfStep = false;
  // What the passes of one step attempt read of the accepted level and would
  // otherwise recompute in every pass: the rates of specific volume and the
  // cells exempt from the local viscosity. Valid while `Of` points at the
  // accepted level (set and cleared by the step attempt).
  struct OldLevelCache {
    const void* Of = nullptr;
    std::vector<Real> Rate;             // SpecVolRate of each cell
    std::vector<Real> Rho;              // Density of each cell (thermal classes; else empty)
    std::vector<unsigned char> Exempt;  // cells without a local viscous term
    // The level the arrays were last filled from; a retry of the same
    // step finds them filled.
    const void* FilledFrom = nullptr;
    // The scales of the records after the accepted level's statistics.
    std::array<Real, 20> Scales{};
    const void* ScalesOf = nullptr;
  } OldLevel;
  // What the iterations cost, counted where it happens: passes run (every
  // Pass, including those of refused attempts), step attempts and refusals.
  struct Counters {
    long long Passes = 0;
    long long Attempts = 0;
    long long Refused = 0;
    long long FpFailedPasses = 0;  // passes ended by a floating-point failure
  } Count;
  // A pass that cannot go on (a temperature through 0, ionisation the step
  // cannot resolve) may name its reason here; each pass starts without
  // one. `what` and `quantity` are static texts.
  struct TPassFaultNote {
    const char* what = nullptr;
    int cell = -1;
    const char* quantity = nullptr;  // what `value` is
    Real value = 0;
  };
  TPassFaultNote PassFault;
  // The last refused step attempt: what a run that stops on it reports.
  struct StepRefusal {
    Real Time = 0;               // time of the accepted level
    Real Dt = 0;                 // the step length tried
    int Iterations = 0;          // iterations done
    Real R1 = 0, R2 = 0;         // convergence ratios of the last two passes
    bool FloatingPoint = false;  // a pass of the attempt failed in the arithmetic
    TPassFaultNote Fault;        // why its last pass could not go on, if it said
  } LastRefusal;
  // The step controller stopped the run: a refusal at the smallest step.
  bool StoppedByRefusal = false;

  // --- Artificial viscosity ---
  int ViscType = 0;  // 0 No, 1 Symm, 2 Loc, 3 LimOnly
  Real ViscScale = 0;
  Real ViscDuMin = 0;  // cm/s, most negative velocity jump seen

  // --- Iteration control ---
  TConvRecord ConvV, ConvX, ConvE, ConvT, ConvP;
  // The two-temperature quantities' own records: their scales follow those of
  // T, E and P, their previous changes are their own.
  TConvRecord ConvTe, ConvEe, ConvEi, ConvPi, ConvPe;
  // The deviatoric stress: scales of P, previous changes its own.
  TConvRecord ConvSxx;
  Real AutoAcceptR = 0;  // remembered "Yes to all" of the non-convergence question
  Real AutoRejectR = 0;  // remembered "No to all"
  bool TraceIterations = false;
  std::string TraceFile;  // path of the iteration trace; each write opens, appends, closes

  // --- Model switches ---
  bool NoConduct = false;
  bool NoThermo = false;
  bool NoMetal = false;
  bool NegTNoAsk = false;
  Real UnitScale = 1;  // cm/s: 1 for reduced units, 1e5 for physical units
  Real FluxLimit = 1e30L;
  Real ElZ = 0;  // conduction electrons per atom of the cell being evaluated

  // --- EOS slots of the main material (solver level) ---
  RealFn EosE{"EosE"}, EosP{"EosP"}, EosCv{"EosCv"};
  RealFn EosTofE{"EosTofE"}, EosTofP{"EosTofP"}, EosSound{"EosSound"};
  RealFn EosLiqFrac{"EosLiqFrac"}, EosSolFrac{"EosSolFrac"};
  BoolFn EosIsMelted{"EosIsMelted"}, EosIsGas{"EosIsGas"}, EosIsVapour{"EosIsVapour"};
  // --- Model level (before the electron composition; main material) ---
  RealFn ModelE{"ModelE"}, ModelP{"ModelP"}, ModelCv{"ModelCv"};
  // ModelE and ModelP (and ModelCv) at one (T, rho) together, from one
  // evaluation of the model's density terms. Installed with the model's tag,
  // which its ModelE, ModelP and ModelCv carry too; a caller uses it only
  // while they carry that tag (thermal::ModelPairOn, for Cv also ModelCv's
  // tag), so it never answers for functions installed after it.
  Slot<TEosPair(Real T, Real rho)> ModelEP{"ModelEP"};
  RealFn ModelTofE{"ModelTofE"}, ModelTofP{"ModelTofP"}, ModeldPdT{"ModeldPdT"};
  RealFn TotaldPdT{"TotaldPdT"};
  // --- Left material ---
  RealFn EosEl{"EosEl"}, EosPl{"EosPl"}, EosCvl{"EosCvl"};
  // --- Phase ---
  ColorFn PhaseColor{"PhaseColor"}, PhaseColorl{"PhaseColorl"};
  IntFn PhaseCodeFn{"PhaseCodeFn"}, PhaseCodeFnl{"PhaseCodeFnl"};
  // --- Tabulated EOS (filled while TabEOS / TabEOSl holds) ---
  // The table's phase code at (T, rho): weighed in the cell for the main
  // material, the cell's lower corner for the left one.
  IntFn TabPhaseFn{"TabPhase"}, TabPhaseFnl{"TabPhasel"};
  // The table's mixture fraction at (T, rho) of the main material (0..1).
  RealFn TabMixFn{"TabMix"};
  // --- Conductivity of the lattice, kW/cm/K ---
  RealFn IonKappa{"IonKappa"}, IonKappal{"IonKappal"};
  // --- Ion part of the two-temperature composition ---
  RealFn IonEi{"IonEi"}, IonPi{"IonPi"}, IonCi{"IonCi"};
  // --- Electron slots (filled by the electron thermal parameters) ---
  RealFn ElEe{"ElEe"}, ElPe{"ElPe"}, ElCe{"ElCe"}, ElDPeDTe{"ElDPeDTe"};
  RealFn ElAlpha{"ElAlpha"};
  // Te from Ee at rho (the dielectric electrons: the inverse of ElEe at the Z of ElZ).
  RealFn ElTofEe{"ElTofEe"};
  KappaFn ElKappa{"ElKappa"};
  // The electron energy and pressure of one cell at two temperatures together
  // (one call instead of four): ElEe and ElPe at (T, rho) and at (Te, rho).
  // Installed by an electron model, tagged with the same tag as its ElEe and
  // ElPe; a caller uses it only while all three carry that tag, so that it
  // never answers for functions installed after it.
  Slot<TElectronPair(Real T, Real Te, Real rho)> ElPair{"ElPair"};
  // The conductivities, heat capacities and coupling of one cell in one call
  // (instead of five), with the same values, and with `energies` its two
  // electron energies; tagged like ElPair, and used only while ElKappa,
  // IonKappa, ElCe and ElAlpha (for the energies ElEe) carry its tag.
  Slot<TElectronCell(Real Ti, Real Te, Real rho, bool energies)> ElCell{"ElCell"};
  // Material-specific parts of the metal pages, combined with the free electrons.
  RealFn MatEe{"MatEe"}, MatPe{"MatPe"}, MatCe{"MatCe"}, MatDPeDTe{"MatDPeDTe"};
  // --- Shared electron parameters, read by the slot functions at call time ---
  Real ElRho0 = 0;        // g/cm3, reference density of the material
  Real ElMAt = 0;         // g, mass of one atom
  Real ElCcl = 0;         // kJ/g/K, classical electron heat capacity
  Real ElRhoMd = 0;       // g/cm3, density below which there are no free electrons
  Real ElAlphaRho = 0;    // alpha/rho0 of the constant coupling
  Real ElKappaConst = 0;  // kW/cm/K, the Constant page's conductivity
  ElMetalParams ElMetal;  // the free-electron metal pages' shared constants
  // --- Dielectric electrons ("NoMetall" page), read by the dielectric step ---
  Real NoMetZGain = 0;  // conduction electrons per atom created per kJ/g absorbed
  Real NoMetGapT = 0;   // K, the band gap as a temperature
  Real ZEnergy = 0;     // kJ/g, band-gap energy per conduction electron per atom
  Real NoMetSLi = 0;    // impact ionisation, two channels
  Real NoMetSF = 0;
  Real NoMetKLi = 0;  // recombination, two channels
  Real NoMetKF = 0;
  Real NoMetAlphaRho = 0;   // alpha/rho0 of the Z-dependent coupling
  bool NoMetSpall = false;  // tensile limit Plim = NoMetPSpall0 + NoMetPSpallT*Ti, GPa
  Real NoMetPSpall0 = 0;
  Real NoMetPSpallT = 0;
  TConvRecord ConvZ;   // convergence memory of Z (scales: the last cell index)
  int ElMaterial = 0;  // index of the chosen material in the page's list
  std::string ElMaterialName;
  int ElPage = -1;  // page of the electron dialog last accepted, -1 none

  // --- Layers and materials of a layered target ---
  std::vector<LayerRecord> Layers;
  std::vector<MaterialRecord> Materials;
  Real Padh = 0;        // GPa, adhesion pressure of the current interface (<= 0)
  Real Padh2 = 0;       // 2*Padh
  bool AddQeg = false;  // electron heat flux into the second material
  bool FixTe = false;   // electron temperature held at FixedTe
  Real FixedTe = 0;     // K
  // --- Tension record of the spallation model ---
  std::vector<Real> Tneg;  // per cell: time under tension, negative when broken
  Real TnegTime = 0;
  Real TnegStart = 0;
  // --- Elastic-plastic stress (THydro2Telast) ---
  // Shear modulus G and Hugoniot elastic limit of the elastic-parameters
  // dialog, GPa; a layer's material record carries its own G. HEL = 0 leaves
  // the stress unlimited.
  Real ShearG = 0;
  Real HEL = 0;
  // The fracture settings of the material being processed (core/fracture.h).
  SpallParams Spall;
  // Append a line to SpallTraceFile ("Spall.dat" in the working directory when
  // empty) for every cell that breaks.
  bool TraceSpallation = false;
  std::string SpallTraceFile;
  // Install the material of record k (Materials[k]) into the slots before a
  // layer's cells are processed; set by the program that owns the dialogs.
  Slot<void(int)> SelectMaterialFn{"SelectMaterial"};

  // --- Optics of the heated surface ---
  // Complex dielectric permittivity of matter of density rho [g/cm3] with ion
  // and electron temperatures Ti, Te [K] for light of angular frequency omega
  // [1/s]; empty while no permittivity model is set.
  Slot<TComplex(Real rho, Real Ti, Real Te, Real omega)> EpsFunc{"EpsFunc"};
  Real RhoOptC = 0.1L;  // g/cm3: optical critical density, below it matter is transparent
  bool WriteR = false;  // append the reflectance change to R.dat after every saved interval
  ReflParams Refl;      // the reflectance model, as its dialog last stored it

  // --- External heat source Q(x, t) = QextAmp * f(x) * g(t) (core/heat_source.h) ---
  Real QextTau = 0;  // s, pulse duration tau
  Real QextD = 0;    // cm, absorption depth d, signed: d > 0 heats the end x0, d < 0 the start
  Real QextAmp = 0;  // kJ/(cm3 s), amplitude with the shapes' normalisation
  Real QextX0 = 0;   // cm, length of the heated material
  ShapeFn QextTimeFn{"QextTimeFn"};  // g(t); empty means 0
  ShapeFn QextTimeIntegral{
      "QextTimeIntegral"};             // an antiderivative of g, for the exact mean over a step
  ShapeFn QextSpaceFn{"QextSpaceFn"};  // A*f(x), x from the heated material's first node
  ShapeFn PreHtSpaceFn{
      "PreHtSpaceFn"};  // pre-heating of the second material, y >= 0 from the interface
  Real PreHtAmp = 0;    // kJ/(cm3 s)
  Real PreHtD = 0;      // cm, > 0
  std::vector<Real>
      QextCell;       // per cell: integral of the space shape over the cell (times R^GeomExp)
  Real QextTime = 0;  // (g(t) + g(t + dt))/2 of the current step

  // --- EOS selection state ---
  int EOSType = -1;     // EqType index of the main material's last accepted selection
  int EOSTypel = -1;    // same for the left material
  int EOSMaterial = 0;  // material index inside the chosen model
  bool TabEOS = false;
  bool TabEOSl = false;
  // The table sets of the main and the left material; the table functions
  // read them when called. Replaced as a whole by a successful load.
  std::shared_ptr<TStatEqTables> TabSet, TabSetl;
  // "Scaled Tab": the table is read at T* = TScall*T + TSchift (K); one pair
  // for both materials.
  Real TScall = 2;
  Real TSchift = -291.8305827L;
  bool SpallOn = false;
  Real KappaConst = 0;   // constant of the "&kappa" conductivity option (main material)
  Real KappaConstl = 0;  // same for the left material
  IdealGasParams IdealGas;
  std::shared_ptr<EosParams> EosParamSets;  // created by the first model that needs it

  // Scratch space of the thermal passes.
  TThermalScratch Thermal;
  // What the elastic energy pass derives from the accepted level for one
  // pass: its ion energies with the elastic energy released by melting, and
  // its stress-free strain measures. The accepted level itself is never
  // written by a pass, so that a refused pass leaves it as it was.
  struct ElasticArrays {
    std::vector<Real> OldEi, OldRef;
  } ElasticScratch;
  // Scratch space of the work-pressure pass, kept so the passes allocate nothing.
  std::vector<char> ViscZoneScratch, ViscNeighbourScratch;
  std::vector<Real> ViscQScratch;
  // Densities of the cells of the adiabatic energy pass.
  std::vector<Real> DensityScratch;
  // The new coordinates, energies, temperatures and pressures of the lean
  // adiabatic pass, exchanged with the iterate's arrays when the pass keeps them.
  struct LeanArrays {
    std::vector<Real> x, E, T, P;
    std::vector<Real> rate;  // the old level's rates when no step attempt holds them
  } LeanScratch;
  // Run the velocity, coordinate and energy parts of a pass apart even where
  // the lean pass would serve: the reference the lean pass is held to.
  bool SeparatePasses = false;

 private:
  QuestionPort* port_;
  std::unique_ptr<QuestionPort> ownPort_;
};

}  // namespace tessmar
