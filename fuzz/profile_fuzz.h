#pragma once
// The profile reader as its two callers use it, on a pair of files in the
// scratch directory: a profile data file (.DAT) and its side file (.TXT).
// One of them is the fuzzed input; the other is taken from the seed pairs,
// the seed whose first line (the column titles, or the geometry line) equals
// the input's and whose size (rows, or Div) is nearest, so that the fuzzer
// works on files that belong together.
//
// Seed pairs: the files of the same name in corpus/fuzz_profile_dat (*.DAT)
// and corpus/fuzz_profile_txt (*.TXT).
//
// Each input is read twice:
//  - as `tessmar picture` reads it: the reader converts the state itself
//    (no Init/Shift), with the picture command's answers;
//  - as `tessmar run --from` reads it: Init/Shift after the load, with the
//    batch defaults except "Data dimension", answered OK.
// An exception that leaves the reader is a fault (every failure of the
// reader must be a message), so none is caught here.
//
// To reproduce a crash with the real program, run the fuzz program on the
// reproducer with TESSMAR_FUZZ_SHOW=1: it names the seed pair it took the
// other file from (fuzz/corpus/fuzz_profile_{dat,txt}/NAME.{DAT,TXT}).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "run/profile_files.h"
#include "run/session.h"
#include "runfile/batch_port.h"

#ifndef TESSMAR_FUZZ_CORPUS
#error "TESSMAR_FUZZ_CORPUS must name the seed corpus directory"
#endif

namespace tessmar::fuzz {

struct ProfilePair {
  std::string name, dat, txt;
};

inline const std::vector<ProfilePair>& SeedPairs() {
  static const std::vector<ProfilePair> pairs = [] {
    const fs::path corpus(TESSMAR_FUZZ_CORPUS);
    std::vector<ProfilePair> v;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(corpus / "fuzz_profile_dat", ec)) {
      if (e.path().extension() != ".DAT") continue;
      const fs::path side = corpus / "fuzz_profile_txt" / (e.path().stem().string() + ".TXT");
      if (!fs::exists(side)) continue;
      v.push_back({e.path().stem().string(), ReadFile(e.path()), ReadFile(side)});
    }
    if (v.empty()) Fail("no seed pairs in " + corpus.string());
    // Directory order is not stable; the choice of a companion must be.
    std::sort(v.begin(), v.end(),
              [](const ProfilePair& a, const ProfilePair& b) { return a.name < b.name; });
    return v;
  }();
  return pairs;
}

// Lines that are not blank, after the first: the rows of a data file.
inline long RowCount(std::string_view text) {
  long n = 0;
  bool blank = true, first = true;
  for (const char c : text) {
    if (c == '\n') {
      if (!blank && !first) ++n;
      first = false;
      blank = true;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      blank = false;
    }
  }
  return n + (!blank && !first ? 1 : 0);
}

// The number after the first "Div" of a side file (its cell count); -1 without one.
inline long DivCount(std::string_view text) {
  const auto p = text.find("Div");
  if (p == std::string_view::npos) return -1;
  std::size_t i = p + 3;
  while (i < text.size() && text[i] == ' ') ++i;
  long n = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 1000000000; ++i) {
    n = n * 10 + (text[i] - '0');
    any = true;
  }
  return any ? n : -1;
}

// The seed pair whose `part` has the input's first line and the nearest size.
template <class Part, class Size>
const ProfilePair& Companion(std::string_view input, Part part, Size size) {
  const auto& pairs = SeedPairs();
  const std::string head = FirstLine(input);
  bool anyHead = false;
  for (const auto& p : pairs) anyHead = anyHead || FirstLine(part(p)) == head;
  const long want = size(input);
  const ProfilePair* best = &pairs.front();
  long bestGap = std::numeric_limits<long>::max();
  for (const auto& p : pairs) {
    if (anyHead && FirstLine(part(p)) != head) continue;
    const long gap = std::labs(size(part(p)) - want);
    if (gap < bestGap) {
      bestGap = gap;
      best = &p;
    }
  }
  return *best;
}

inline const ProfilePair& Shown(const ProfilePair& p) {
  static const bool show = std::getenv("TESSMAR_FUZZ_SHOW") != nullptr;
  if (show) std::fprintf(stderr, "fuzz: the other file is from the seed pair %s\n", p.name.c_str());
  return p;
}

inline const ProfilePair& CompanionOfData(std::string_view dat) {
  return Shown(Companion(
      dat, [](const ProfilePair& p) -> std::string_view { return p.dat; }, RowCount));
}
inline const ProfilePair& CompanionOfSide(std::string_view txt) {
  return Shown(Companion(
      txt, [](const ProfilePair& p) -> std::string_view { return p.txt; }, DivCount));
}

// `tessmar picture`: the questions of the solver choice answered for a
// picture, the state converted by the reader itself.
inline void ReadAsPicture(const std::string& dat, std::string_view header) {
  NullStream log;
  cli::BatchQuestionPort port(log, {{"2 Temp", Button::Yes, "picture"},
                                    {"With Thermocond", Button::No, "picture"},
                                    {"With Hydrodyn", Button::Yes, "picture"},
                                    {"Elast/plast", Button::Yes, "picture"},
                                    {"Data dimension", Button::Ok, "picture"},
                                    {"Shift graph x0 to right (L0)?", Button::No, "picture"}});
  TSession session(&port);
  session.Form.InitShiftAfterLoad = nullptr;
  if (header.find("[nm]") != std::string_view::npos ||
      header.find("[km/s]") != std::string_view::npos)
    session.Ctx.UnitScale = 1e5L;
  ReadProfile(session.Form, dat, false);
}

// `tessmar run --from`: Init/Shift follows the load.
inline void ReadAsContinuation(const std::string& dat) {
  NullStream log;
  cli::BatchQuestionPort port(log, {{"Data dimension", Button::Ok, "fuzz"}});
  TSession session(&port);
  session.SetSaveDir(ScratchDir());
  session.LoadProfile(dat);
}

// Writes the pair (an empty `txt` writes no side file) and reads it both ways.
inline void ReadPair(std::string_view dat, std::string_view txt, bool withSide) {
  const std::string base = ScratchDir() + "p";
  WriteFile(base + ".DAT", dat);
  std::error_code ec;
  if (withSide)
    WriteFile(base + ".TXT", txt);
  else
    fs::remove(base + ".TXT", ec);
  const std::string head(dat.substr(0, std::min<std::size_t>(dat.size(), 4096)));
  ReadAsPicture(base + ".DAT", head.substr(0, head.find('\n')));
  ReadAsContinuation(base + ".DAT");
}

}  // namespace tessmar::fuzz
