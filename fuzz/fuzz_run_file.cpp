// Fuzz target: the run-file loader up to the state build, as `tessmar run`
// drives it: parse the TOML text (with --set options), check every table and
// key against the dialogs, then apply the tables in file order with their
// actions (the materials, "&Q external", the initial-state build, the layers),
// leaving out the action of [run] (the calculation) as the batch runner does
// until the checks after the build have passed.
//
// Comment lines "#--set table.key=value" of the input become --set options, so
// that the command-line overrides are fuzzed with the file they change.
//
// The loader reports every bad file as a RunError; any other exception that
// leaves it is a fault and ends the input as a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "run/session.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"

namespace {

std::vector<std::string> SetOptions(std::string_view text) {
  std::vector<std::string> sets;
  constexpr std::string_view kMark = "#--set ";
  for (std::size_t p = 0; p < text.size();) {
    std::size_t e = text.find('\n', p);
    if (e == std::string_view::npos) e = text.size();
    const std::string_view line = text.substr(p, e - p);
    if (line.substr(0, kMark.size()) == kMark) {
      std::string_view set = line.substr(kMark.size());
      if (!set.empty() && set.back() == '\r') set.remove_suffix(1);
      sets.emplace_back(set);
    }
    p = e + 1;
  }
  return sets;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tessmar::fuzz::ScratchDir();  // the save directory of every session
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessmar;
  using namespace tessmar::cli;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const RunFile file = ParseRunFile(text, "fuzz.toml", SetOptions(text));
    fuzz::NullStream log;
    BatchQuestionPort port(log, file.answers);
    port.SetDefaultDirectory(fuzz::ScratchDir());
    TSession session(&port);
    std::vector<RunTable> tables = session.Tables();
    if (!CheckRunFile(file, tables).empty()) return 0;
    session.SetSaveDir(fuzz::ScratchDir());
    ApplyOptions apply;
    apply.deferActions = {"run"};
    ApplyRunFile(file, tables, apply);
  } catch (const RunError&) {
    // a refusal with its place: what a bad run file must get
  }
  return 0;
}
