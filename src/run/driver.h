#pragma once
// The calculation driver: the logic behind the main window's run controls. It
// advances the state in output intervals of length dt1 up to EndTime, lets the
// step controller adapt the step inside each interval, and after each interval
// refreshes the table and writes the profile, its picture and the history row.

#include <string>

#include "base/real.h"

namespace tessmar {

class TMainForm;

// The "&Calculate" action: runs until the end time, a Break, or a failure at
// the floor step. Returns when the run has stopped.
void Calculate(TMainForm& form);
// "X &Break Calc X": the run stops at its next check.
void BreakCalc(TMainForm& form);

// The most output intervals a run may make: each writes a profile, its side
// file and a picture (and a history row), so more than this fills a disk
// with files nobody can look through. Calculate refuses such a run before
// it starts (the message gives the count), as does the batch runner.
inline constexpr int kMaxIntervals = 10000;

// What Calculate takes from the run fields: the output interval (dtLV when
// it was edited to a positive value, else dt1), the time the run starts
// from (an edited TimeLV or TotalTime, else the state's time), and the
// number of output intervals from there to EndTime (at least one: a run
// always makes its first interval).
[[nodiscard]] Real RunInterval(const TMainForm& form);
[[nodiscard]] Real RunStartTime(const TMainForm& form);
[[nodiscard]] Real IntervalCount(const TMainForm& form);
// The refusal of a run of `count` output intervals.
[[nodiscard]] std::string IntervalLimitText(Real count);
// The interval a run goes on with after completing a broken one: the
// form's ResumeInterval while dt1 still holds the rest the stop left (and
// dtLV was not edited to replace it); 0 otherwise.
[[nodiscard]] Real PendingResume(const TMainForm& form);
// The profiles of two output intervals of the run that would get the same
// name (the later would overwrite the earlier without a word), as the
// refusal of the run; empty when every name differs. For a run of at most
// kMaxIntervals intervals.
[[nodiscard]] std::string NameClashText(const TMainForm& form);

// One pass of the time-step controller: chooses the step towards timeTarget,
// calls TryStep, exchanges the states and advances time on success, halves dt
// on failure and stops the run when a step fails at the floor step. Returns
// the number of accepted steps (0 or 1).
int StepController(TMainForm& form, Real& time, Real& dt, bool linearT, Real timeTarget);

// Exit rules of the run fields.
void dt1Exit(TMainForm& form);
void dtLVExit(TMainForm& form);
void EndTimeExit(TMainForm& form);
void EndTmLVExit(TMainForm& form);
void Edit3Change(TMainForm& form);

// "Trc": asks for the iteration trace file and the spallation trace.
void TraceBitBtnClick(TMainForm& form);
// Closing the main window: true when it may close.
bool FormCloseQuery(TMainForm& form);

}  // namespace tessmar
