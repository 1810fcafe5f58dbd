#include "run/driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <unordered_map>

#include "base/fp_guard.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "run/file_error.h"
#include "run/main_form.h"
#include "run/profile_files.h"
#include "run/refraction.h"
#include "run/table.h"

namespace tessmar {

namespace {

constexpr int kStepDivMax = 29999;  // the spinner's maximum

// Everything the end of an output interval does after the table is refreshed:
// the profile, its picture and the history row, unless there is nowhere to
// write them.
void SaveInterval(TMainForm& form, Real dt) {
  SimContext& ctx = form.Ctx();
  if (form.SaveOptions.Dir.empty()) {
    form.Unsaved = true;
    return;
  }
  const std::string name = form.SaveOptions.FileBaseName(form.TotalTime);
  const bool last = (ctx.Time - dt / 4 > form.EndTime) || !ctx.Running;
  if (!WriteProfile(form, name + ".DAT", last)) {
    form.Unsaved = true;
    return;
  }
  if (form.SavePicture) form.SavePicture(name + (form.JpegPictures ? ".jpg" : ".BMP"), last);
  if (form.AppendHistory) form.AppendHistory();
}

// The cell where two iterates of a refused attempt differ most in one
// quantity, or -1.
int LargestChange(const std::vector<Real>& a, const std::vector<Real>& b) {
  int at = -1;
  Real largest = -1;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const Real d = std::fabs(a[i] - b[i]);
    if (d > largest) {
      largest = d;
      at = static_cast<int>(i);
    }
  }
  return at;
}

// The first cell (or node) of either iterate holding a value that is not a
// finite number, or -1.
int FirstNotFinite(const THydrStat& s) {
  const int N = s.CellCount();
  auto bad = [](const std::vector<Real>& a, std::size_t i) {
    return i < a.size() && !std::isfinite(a[i]);
  };
  const auto* twoT = dynamic_cast<const TThermState*>(&s);
  const auto* hydro2T = dynamic_cast<const THydro2T*>(&s);
  for (int i = 0; i <= N; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (bad(s.x, k) || bad(s.v, k) || bad(s.P, k) || bad(s.T, k) || bad(s.E, k)) return i;
    if (twoT && (bad(twoT->Te, k) || bad(twoT->Ee, k) || bad(twoT->Ei, k))) return i;
    if (hydro2T && (bad(hydro2T->Pe, k) || bad(hydro2T->Pi, k))) return i;
  }
  return -1;
}

// Where and why the step controller gave up: the refused step at the
// smallest length, with the record that did not agree and the cell where it
// changed most between the last two iterates, or the floating-point failure
// and the first cell that is not finite.
std::string RefusalText(const TMainForm& form, long long step) {
  const SimContext& ctx = form.Ctx();
  const auto& f = ctx.LastRefusal;
  const TNumStringFormat g;
  std::string text = "step " + std::to_string(step) + " from t = " + g.ToText(f.Time) +
                     " with dt = " + g.ToText(f.Dt) + " was refused at the smallest step length";
  const THydrStat* a = ctx.NewState.get();
  const THydrStat* b = ctx.IterState.get();
  if (!a || !b) return text;
  int cell = FirstNotFinite(*a);
  if (cell < 0) cell = FirstNotFinite(*b);
  if (f.FloatingPoint || cell >= 0) {
    if (f.FloatingPoint) text += ": a floating-point failure in the pass";
    if (cell >= 0)
      text += std::string(f.FloatingPoint ? "," : ":") +
              " the first value that is not a finite number in cell " + std::to_string(cell);
    return text;
  }
  // A pass that named why it could not go on.
  if (f.Fault.what) {
    text += std::string(": ") + f.Fault.what;
    if (f.Fault.cell >= 0) text += " in cell " + std::to_string(f.Fault.cell);
    if (f.Fault.quantity)
      text += std::string(" (") + f.Fault.quantity + " = " + g.ToText(f.Fault.value) + ")";
    return text;
  }
  // The record furthest from its tolerance, and the quantity it judges.
  struct Judged {
    const char* name;
    const TConvRecord* rec;
    const std::vector<Real>* x;
    const std::vector<Real>* y;
  };
  std::vector<Judged> judged = {{"v", &ctx.ConvV, &a->v, &b->v},
                                {"x", &ctx.ConvX, &a->x, &b->x},
                                {"T", &ctx.ConvT, &a->T, &b->T},
                                {"E", &ctx.ConvE, &a->E, &b->E},
                                {"P", &ctx.ConvP, &a->P, &b->P}};
  const auto* ta = dynamic_cast<const TThermState*>(a);
  const auto* tb = dynamic_cast<const TThermState*>(b);
  if (ta && tb) {
    judged.push_back({"Te", &ctx.ConvTe, &ta->Te, &tb->Te});
    judged.push_back({"Ee", &ctx.ConvEe, &ta->Ee, &tb->Ee});
    judged.push_back({"Ei", &ctx.ConvEi, &ta->Ei, &tb->Ei});
  }
  const Judged* worst = nullptr;
  Real ratio = -1;
  for (const Judged& j : judged) {
    if (!(j.rec->SumScale > 0)) continue;
    const Real q = j.rec->PrevSum / j.rec->SumScale;
    if (q > ratio) {
      ratio = q;
      worst = &j;
    }
  }
  text += ": the iterations did not agree after " + std::to_string(f.Iterations) +
          " iterations (R1 = " + g.ToText(f.R1) + ", R2 = " + g.ToText(f.R2) + ")";
  if (worst) {
    const int cell = LargestChange(*worst->x, *worst->y);
    text += std::string("; ") + worst->name + " is furthest from agreeing";
    if (cell >= 0) text += ", most in cell " + std::to_string(cell);
  }
  return text;
}

}  // namespace

std::string IntervalLimitText(Real count) {
  const std::string n = count < 1e15L ? std::to_string(static_cast<long long>(count))
                                      : TNumStringFormat().ToText(count);
  return "The run to the end time would write " + n + " profiles (one per output interval), " +
         "more than " + std::to_string(kMaxIntervals) + ": choose a longer output interval";
}

std::string NameClashText(const TMainForm& form) {
  const TSaveFileOptions& so = form.SaveOptions;
  const Real dt1 = RunInterval(form);
  const Real resume = PendingResume(form);
  const auto n = static_cast<int>(IntervalCount(form));
  std::unordered_map<std::string, Real> seen;
  // The times the intervals end at, as the run adds them up.
  Real t = RunStartTime(form);
  for (int k = 0; k < n; ++k) {
    t += k > 0 && resume > 0 ? resume : dt1;
    const auto [it, added] = seen.emplace(so.FormatTimeName(t), t);
    if (!added) {
      const TNumStringFormat g;
      return "The profiles at t = " + g.ToText(it->second) + " and t = " + g.ToText(t) +
             " would both be named " + it->first + so.AddStr +
             ": the later would overwrite the earlier; choose a longer output interval, or "
             "more digits or another Scal in the save options";
    }
  }
  return {};
}

void BreakCalc(TMainForm& form) {
  form.Ctx().Running = false;
  form.CalculateEnabled = false;  // until the run loop has finished
}

int StepController(TMainForm& form, Real& time, Real& dt, bool linearT, Real timeTarget) {
  SimContext& ctx = form.Ctx();
  ctx.Port().PumpEvents();
  if (!ctx.Running) return 0;
  if (ctx.ViscType == 0) ctx.ViscDuMin *= 0.9L;

  const Real dtFloor = std::min(
      0.1L * ctx.dtMax,
      std::max(0.001L * ctx.dtMax, 1e-5L * std::max(std::fabs(time), std::fabs(timeTarget))));
  ctx.AtFloorStep = dt <= dtFloor;
  if (ctx.AtFloorStep) {
    dt = dtFloor;
    ctx.IterLimit = 50;
  } else {
    ctx.IterLimit = 7;
  }

  // Cover the rest of the interval: whole steps while at least two fit, two
  // equal halves for a rest between 0.9 and 2 steps, one step onto the target
  // for a shorter rest.
  const Real rem = timeTarget - time;
  const bool whole = rem >= 2 * dt;
  Real step = dt;
  Real tNew = time + dt;
  if (!whole) {
    if (rem > 0.9L * dt) {
      step = rem / 2;
      tNew = time + step;
    } else {
      step = rem;
      tNew = timeTarget;
    }
  }
  const Real tried = step;
  bool ok = false;
  if (ctx.Running) {
    ++ctx.Count.Attempts;
    ok = TryStep(ctx, step, linearT);
    if (!ok) ++ctx.Count.Refused;
    // the next attempt starts from the same accepted level after a refusal
    ctx.RetryOfStep = !ok;
  }
  if (ok) {
    ctx.SwapStates();
    time = tNew;
    // Only a whole step's proposal carries over (not after a Break meanwhile).
    if (whole && ctx.Running) dt = step;
    return 1;
  }
  if (ctx.AtFloorStep) {
    ctx.Running = false;
    ctx.StoppedByRefusal = true;
  } else {
    dt = tried / 2;
  }
  return 0;
}

Real RunInterval(const TMainForm& form) {
  if (form.dtLVModified && form.dtLV > 0) return form.dtLV * form.TimeUnit();
  return form.dt1;
}

Real RunStartTime(const TMainForm& form) {
  if (form.TimeLVModified) return form.TimeLV * form.TimeUnit();
  if (form.TotalTimeModified) return form.TotalTime;
  return form.Ctx().Time;
}

Real PendingResume(const TMainForm& form) {
  if (!(form.ResumeInterval > 0) || form.dt1 != form.BrokenRest) return 0;
  if (form.dtLVModified && form.dtLV > 0) return 0;
  return form.ResumeInterval;
}

Real IntervalCount(const TMainForm& form) {
  const Real dt1 = RunInterval(form);
  // The run goes on while the time is short of EndTime by more than a
  // quarter step, so an end time that rounding puts a hair past a whole
  // number of intervals adds none.
  if (const Real resume = PendingResume(form); resume > 0) {
    // The rest of the broken interval, then whole intervals again.
    const Real n = std::ceil((form.EndTime - RunStartTime(form) - dt1) / resume - 1e-6L);
    return 1 + (n >= 1 ? n : 0);
  }
  const Real n = std::ceil((form.EndTime - RunStartTime(form)) / dt1 - 1e-6L);
  return n >= 1 ? n : 1;  // also NaN (no interval): one interval
}

void Calculate(TMainForm& form) {
  SimContext& ctx = form.Ctx();
  if (!ctx.State) {
    ctx.Port().Inform("No initial state: build one first (Init)", MessageKind::Error);
    return;
  }
  ctx.rho0 = form.Rho0;
  ctx.dm = ctx.h0 * ctx.rho0;
  const Real tUnit = form.TimeUnit();
  // A broken interval whose rest dt1 no longer holds is not resumed.
  if (PendingResume(form) == 0) form.ResumeInterval = form.BrokenRest = 0;

  if (form.dtLVModified && form.dtLV > 0) {
    form.dtLVModified = false;
    form.dt1 = form.dtLV * tUnit;
  } else if (!(form.dt1 > 0)) {
    // A negative interval would step backwards in time.
    form.SetFocus("dt1", "must be greater than 0");
    return;
  } else if (tUnit != 0) {
    form.dtLV = form.dt1 / tUnit;
  }
  if (form.TimeLVModified) {
    ctx.Time = form.TimeLV * tUnit;
  } else if (form.TotalTimeModified) {
    ctx.Time = form.TotalTime;
  }
  if (!(form.dt1 > 0)) {  // dtLV of a target without a time unit
    form.SetFocus("dt1", "must be greater than 0");
    return;
  }
  if (const Real n = IntervalCount(form); n > kMaxIntervals) {
    ctx.Port().Inform(IntervalLimitText(n), MessageKind::Error);
    form.SetFocus("dt1", "too short: more than " + std::to_string(kMaxIntervals) +
                             " profiles up to the end time");
    return;
  }
  if (!form.SaveOptions.Dir.empty()) {
    if (const std::string clash = NameClashText(form); !clash.empty()) {
      ctx.Port().Inform(clash, MessageKind::Error);
      form.SetFocus("dt1", "two profiles would get the same file name");
      return;
    }
  }
  form.StepDiv = std::max(form.StepDiv, form.MnStepDiv);
  Real dt = form.dt1 / form.StepDiv;
  ctx.dtMax = form.dt1 / form.MnStepDiv;
  ctx.StepGrowthCap = form.dtGrow < kStepGrowthRule ? form.dtGrow : 0;
  ctx.RetryOfStep = false;  // the state may have been loaded or rebuilt meanwhile
  ctx.StoppedByRefusal = false;
  form.FailureText.clear();
  // The interval to go on with once the broken one is complete (0: none).
  Real resume = PendingResume(form);
  form.ResumeInterval = form.BrokenRest = 0;

  // Whatever ends the run, the window goes back to idle.
  auto restoreIdle = [&form, &ctx] {
    form.CalculateCaption = "&Calculate";
    form.CalculateEnabled = true;
    form.Title = "Tessmar";
    ctx.Running = false;
  };
  RunProgress progress;
  progress.StartTime = ctx.Time;
  progress.EndTime = form.EndTime;
  const long long refused0 = ctx.Count.Refused;
  const bool linearT = ctx.EosTofE.Empty();

  try {
    do {
      form.CalculateCaption = "X &Break Calc X";
      const Real timeTarget = ctx.Time + form.dt1;
      ctx.Running = true;
      Real p0prev = ctx.State->P[0];
      std::string failure;  // why the interval could not be completed
      try {
        do {
          if (!form.Vis) ctx.ViscType = 0;
          progress.Steps += StepController(form, ctx.Time, dt, linearT, timeTarget);
          progress.Refused = ctx.Count.Refused - refused0;
          ctx.Port().PumpEvents();
          const Real p0 = ctx.State->P[0];
          form.Integr.Ipdt +=
              (ctx.Time - form.TotalTime) * (p0prev + p0) / 2 * ctx.UnitScale * ctx.UnitScale;
          p0prev = p0;
          form.TotalTime = ctx.Time;
          form.TotalTimeModified = false;
          if (form.TimeInTitle) form.Title = "Tessmar-t=" + form.At("TotalTime").Text();
          if (tUnit != 0) form.TimeLV = ctx.Time / tUnit;
          form.TimeLVModified = false;
          ctx.Port().PumpEvents();
          if (form.OnProgress) {
            progress.Time = ctx.Time;
            progress.EndTime = form.EndTime;
            progress.IntervalDone = false;
            form.OnProgress(progress);
          }
        } while (ctx.Time < timeTarget && dt >= 1e-10L * timeTarget && ctx.Running);
        if (ctx.StoppedByRefusal)
          failure = RefusalText(form, progress.Steps + 1);
        else if (ctx.Time < timeTarget && ctx.Running)
          failure = "the step length fell below 1E-10 of the time at t = " +
                    TNumStringFormat().ToText(ctx.Time);
      } catch (const MathError& e) {
        ctx.Running = false;
        failure = "a floating-point failure at t = " + TNumStringFormat().ToText(ctx.Time) + ": " +
                  e.what();
      }

      if (ctx.Time < timeTarget) {
        // Broken off (Break, closing the window) before a step was taken:
        // nothing failed, but nothing was calculated either.
        if (failure.empty() && !ctx.Running && !(ctx.Time > timeTarget - form.dt1))
          failure = "the run was broken off at t = " + TNumStringFormat().ToText(ctx.Time) +
                    ", before its first step";
        form.FailureText = failure;
        if (ctx.Time > timeTarget - form.dt1) {
          // Part of the interval was done: mark the run stopped and leave the
          // rest of the interval as the next output interval; the one after
          // it has the length this interval had.
          form.EndTime = -std::fabs(form.EndTime);
          form.ResumeInterval = resume > 0 ? resume : form.dt1;
          form.dt1 = timeTarget - ctx.Time;
          form.BrokenRest = form.dt1;
          if (!failure.empty()) {
            ctx.Port().Notify(Sound::Error);
            ctx.Port().Inform("The run stopped: " + failure, MessageKind::Error);
          }
        } else {
          // Nothing done: a broken interval still pending stays so.
          if (resume > 0) {
            form.ResumeInterval = resume;
            form.BrokenRest = form.dt1;
          }
          ctx.Port().Notify(Sound::Error);
          ctx.Port().Inform(
              failure.empty() ? std::string("No calculated") : "No calculated: " + failure,
              MessageKind::Error);
        }
      } else if (resume > 0) {
        // The broken interval is complete: the run goes on in whole intervals.
        form.dt1 = resume;
        if (tUnit != 0) form.dtLV = form.dt1 / tUnit;
        ctx.dtMax = form.dt1 / form.MnStepDiv;
        resume = 0;
      }
      form.StepDiv = static_cast<int>(
          std::min<Real>(std::ceil(form.dt1 / dt), static_cast<Real>(kStepDivMax)));

      form.CalculateCaption = "&Calculate";
      form.CalculateEnabled = false;
      RefreshTable(form, true);
      // An open refraction-data window follows the state (its RP file row;
      // a row that cannot be written ends the run).
      RecalcRefraction(form, true);
      form.CalculateEnabled = true;
      form.SetFocus("Calculate");
      if (ctx.Time >= form.EndTime) ctx.Port().Notify(Sound::Question);

      SaveInterval(form, dt);
      if (form.OnProgress) {
        progress.Time = ctx.Time;
        progress.IntervalDone = true;
        form.OnProgress(progress);
      }
    } while (ctx.Time + dt / 4 <= form.EndTime && dt >= 1e-10L * ctx.Time && ctx.Running);
  } catch (const FileWriteError& e) {
    // A history row that cannot be written ends the run; the rows written
    // before stay in the file.
    restoreIdle();
    ctx.Port().Notify(Sound::Error);
    ctx.Port().Inform(e.what(), MessageKind::Error);
    return;
  } catch (...) {
    restoreIdle();
    throw;
  }
  restoreIdle();
  ctx.Port().Notify(Sound::Exclamation);
}

void dt1Exit(TMainForm& form) {
  if (form.Ctx().UnitScale != 0 && form.TimeUnit() != 0) form.dtLV = form.dt1 / form.TimeUnit();
}

void dtLVExit(TMainForm& form) {
  if (form.Ctx().UnitScale != 0) form.dt1 = form.dtLV * form.TimeUnit();
}

namespace {
void AfterEndTimeEdit(TMainForm& form) {
  // A run that will write files needs a save directory; the batch runner sets
  // it before the run, the desktop program asks here.
  if (form.EndTime > form.TotalTime && form.SaveOptions.Dir.empty() && form.ChooseSaveDir)
    form.ChooseSaveDir();
  form.SaveLabel = form.SaveOptions.Dir;
}
}  // namespace

void EndTimeExit(TMainForm& form) {
  if (form.EndTimeModified) {
    form.EndTimeModified = false;
    if (form.Ctx().UnitScale != 0 && form.TimeUnit() != 0) {
      form.EndTmLV = form.EndTime / form.TimeUnit();
      form.EndTmLVModified = false;
    }
  }
  AfterEndTimeEdit(form);
}

void EndTmLVExit(TMainForm& form) {
  if (form.EndTmLVModified) {
    form.EndTmLVModified = false;
    if (form.Ctx().UnitScale != 0) {
      form.EndTime = form.EndTmLV * form.TimeUnit();
      form.EndTimeModified = false;
    }
  }
  AfterEndTimeEdit(form);
}

void Edit3Change(TMainForm& form) {
  form.StepDiv = std::max(form.StepDiv, form.MnStepDiv);
  form.Ctx().dtMax = form.dt1 / form.MnStepDiv;
}

void TraceBitBtnClick(TMainForm& form) {
  SimContext& ctx = form.Ctx();
  if (ctx.Port().Ask("Trace iterations", {Button::Ok, Button::No}) == Button::Ok) {
    FileRequest req;
    req.mode = FileMode::Save;
    req.filter = "Text|*.txt";
    req.defaultExt = "txt";
    req.fileName = form.SaveOptions.Dir + "Trace.txt";
    const auto answer = ctx.Port().ChooseFile(req);
    if (answer) {
      std::ofstream out(answer->fileName, std::ios::binary | std::ios::trunc);
      const std::time_t now = std::time(nullptr);
      char stamp[64];
      std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", std::localtime(&now));
      out << stamp << "\r\n";
      out.close();
      ctx.TraceIterations = static_cast<bool>(out);
      ctx.TraceFile = answer->fileName;
    } else {
      ctx.TraceIterations = false;
    }
  }
  form.TraceSpallation = ctx.Port().Ask("Trace spallation", {Button::Ok, Button::No}) == Button::Ok;
  // The fracture test appends its records to "Spall.dat" in the working directory.
  ctx.TraceSpallation = form.TraceSpallation;
  ctx.SpallTraceFile = "Spall.dat";
}

bool FormCloseQuery(TMainForm& form) {
  SimContext& ctx = form.Ctx();
  if (ctx.Running) {
    if (ctx.Port().Ask("Break calculations?", {Button::Ok, Button::No}) == Button::Ok)
      ctx.Running = false;
    return false;  // the run ends at its next pass; the window stays until then
  }
  if (!form.Unsaved) return true;
  switch (
      ctx.Port().Ask("Results not saved! Save now?", {Button::Yes, Button::No, Button::Cancel})) {
    case Button::Yes: Save(form); return !form.Unsaved;
    case Button::No: return true;
    default: return false;
  }
}

}  // namespace tessmar
