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
//
// With TESSMAR_FUZZ_DICT=FILE the program writes a libFuzzer dictionary of
// the tables, keys and choice captions the dialogs publish (so that it never
// falls behind `tessmar keys`) and exits; scripts/fuzz.sh makes it so.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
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

// A dictionary entry: quotes and backslashes escaped, other bytes outside
// printable ASCII as \xNN.
std::string Entry(std::string_view token) {
  static const char* kHex = "0123456789ABCDEF";
  std::string e = "\"";
  for (const char ch : token) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      e += '\\';
      e += ch;
    } else if (c < 32 || c > 126) {
      e += "\\x";
      e += kHex[c >> 4];
      e += kHex[c & 15];
    } else {
      e += ch;
    }
  }
  return e + "\"\n";
}

void WriteDictionary(const char* path) {
  using namespace tessmar;
  TSession session;
  std::vector<std::string> tokens;
  for (const RunTable& t : session.Tables()) {
    tokens.push_back((t.Repeated ? "[[" : "[") + t.Key + (t.Repeated ? "]]" : "]"));
    tokens.push_back(t.Key + ".");
    if (t.Model == nullptr) continue;
    for (const Field& f : t.Model->Fields()) {
      if (f.ReadOnly() || f.Kind() == FieldKind::Button) continue;
      tokens.push_back(f.Name() + " = ");
      for (const std::string& item : f.Items()) {
        tokens.push_back("\"" + item + "\"");
        std::string plain;
        for (const char c : item)
          if (c != '&') plain += c;
        if (plain != item) tokens.push_back("\"" + plain + "\"");
      }
    }
  }
  for (const char* extra :
       {"[answers]", "\"Yes\"", "\"No\"", "\"OK\"", "\"Cancel\"", "true",     "false",
        "= ",        "\n",      "\"\"\"", "'",      "1e-7",       "-1",       "0",
        "1e300",     "nan",     "inf",    "-inf",   "#--set ",    "layer.1.", "layer.2."})
    tokens.emplace_back(extra);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "# Tables, keys and choice captions of the run files, written by fuzz_run_file.\n";
  std::vector<std::string> seen;
  for (const std::string& t : tokens) {
    bool dup = false;
    for (const std::string& s : seen) dup = dup || s == t;
    if (dup) continue;
    seen.push_back(t);
    out << Entry(t);
  }
  if (!out) tessmar::fuzz::Fail(std::string("cannot write ") + path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dict = std::getenv("TESSMAR_FUZZ_DICT"); dict != nullptr && *dict != '\0') {
    WriteDictionary(dict);
    std::exit(0);
  }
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
