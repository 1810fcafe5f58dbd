#include "runfile/run_file_writer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "dialog/num_format_dialog.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "run/regrid_action.h"
#include "runfile/batch_port.h"
#include "setup/elast_dialog.h"
#include "setup/init_dialog.h"

namespace tessmar::cli {

namespace {

// Fields a replay must not type: values that follow from others or from the
// run itself, and places that the runner decides.
bool Skipped(const TSession& s, const std::string& table, const Field& f) {
  if (f.Kind() == FieldKind::Button || f.ReadOnly()) return true;
  const std::string& n = f.Name();
  if (table == "save") return n == "DirLabel";  // the runner's -o is the directory
  // The second material's length follows from its cell count and densities;
  // typed back before its density, it would change the cell count. What a
  // layer finds already there is the builder's to say.
  if (table == "init") return n == "x0Shift" || n == "RightDiv" || n == "xRightEdit";
  if (table == "run") {
    const TMainForm& m = s.Form;
    // The twin fields in units of L/UnitScale follow from the internal ones
    // (typing both would round twice); the current time is written only when
    // it was edited to set the time a run continues from.
    if (n == "EndTmLV") return true;
    // After a regridding L is no longer the one the interval was typed in:
    // dt1, written in full, is the interval.
    if (n == "dtLV") return !m.dtLVModified || !s.RegridSettings().empty();
    if (n == "TotalTime") return !m.TotalTimeModified;
    if (n == "TimeLV") return !m.TimeLVModified;
  }
  return false;
}

std::string ChoiceCaption(const Field& f, int i);

std::string ValueText(const Field& f, const FieldValue& v) {
  switch (f.Kind()) {
    case FieldKind::Real: return TomlReal(std::get<Real>(v));
    case FieldKind::Integer: return std::to_string(std::get<long long>(v));
    case FieldKind::Check: return std::get<bool>(v) ? "true" : "false";
    case FieldKind::Choice:
      // The caption reads better; the index when two captions look alike.
      return ChoiceCaption(f, static_cast<int>(std::get<long long>(v)));
    case FieldKind::Text: return TomlString(std::get<std::string>(v));
    case FieldKind::Button: return {};
  }
  return {};
}

bool BareKey(const std::string& k) {
  return !k.empty() && std::all_of(k.begin(), k.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-';
  });
}

// The EOS dialog clears its type choice once OK has installed the model; the
// type in force is the context's.
std::string ChoiceCaption(const Field& f, int i) {
  if (i < 0 || i >= static_cast<int>(f.Items().size())) return {};
  const std::string caption = StripAmpersands(f.Items()[static_cast<std::size_t>(i)]);
  const auto found = f.ItemIndex(caption);
  return found && *found == i ? TomlString(caption) : std::to_string(i);
}

// `eosType`: the EOS type in force for the table's material.
std::string Override(TSession& s, const std::string& table, const Field& f, const FieldValue& v,
                     int eosType) {
  // A table set named relative to the run file it came from: written whole,
  // since the file written may lie elsewhere.
  if (f.Name() == "TabFile" && (table == "eos" || table == "eos_left")) {
    const std::string& name = std::get<std::string>(v);
    const std::string& base = (table == "eos" ? s.Eos() : s.EosLeft()).TableBaseDir;
    if (name.empty() || base.empty() || std::filesystem::path(name).is_absolute()) return {};
    return TomlString(
        std::filesystem::absolute(std::filesystem::path(base) / name).lexically_normal().string());
  }
  if (f.Name() != "EqType" || std::get<long long>(v) >= 0) return {};
  if (table == "eos" || table == "eos_left") return ChoiceCaption(f, eosType);
  return {};
}

// The values a table is written from: the dialog's fields as they are, or a
// snapshot taken when a layer was built.
const FieldValue* Lookup(const FieldSnapshot* snapshot, const std::string& name) {
  if (!snapshot) return nullptr;
  for (const auto& [n, v] : *snapshot)
    if (n == name) return &v;
  return nullptr;
}

std::string KeyText(const std::string& name) {
  return BareKey(name) ? name : TomlString(name);
}

// The lines "key = value" of a table; `prefix` goes in front of each key
// (a sub-table written as dotted keys).
void WriteFields(std::ostringstream& out, TSession& s, const std::string& key,
                 const DialogModel& model, const FieldSnapshot* snapshot, int eosType,
                 const std::string& prefix = {}) {
  for (const Field& f : model.Fields()) {
    if (Skipped(s, key, f)) continue;
    const FieldValue* taken = Lookup(snapshot, f.Name());
    const FieldValue v = taken ? *taken : f.Get();
    std::string value = Override(s, key, f, v, eosType);
    if (value.empty()) value = ValueText(f, v);
    if (value.empty()) continue;  // a choice with nothing chosen
    out << prefix << KeyText(f.Name()) << " = " << value << '\n';
  }
}

void WriteTable(std::ostringstream& out, TSession& s, const std::string& key,
                const DialogModel& model, const FieldSnapshot* snapshot = nullptr,
                int eosType = -1) {
  out << "\n[" << key << "]\n";
  if (eosType < 0) eosType = key == "eos_left" ? s.Ctx.EOSTypel : s.Ctx.EOSType;
  WriteFields(out, s, key, model, snapshot, eosType);
}

// The fields of the initial-state dialog that describe one added layer, in
// the order a [[layer]] element types them: its density and cell count
// first (their rules size the layer), its temperature (whose rule sets the
// flat part's Tini and Pini at the layer's density), then the profile.
const char* const kLayerKeys[] = {"rho0l", "xShiftDiv", "T0l",     "RadioGroup1", "Pini",
                                  "Tini",  "xf",        "Pgr",     "Tgr",         "GrouthFunc",
                                  "Dist",  "TeEdit",    "PadhEdit"};

// One [[layer]] element per layer after the first: the material (picked, or
// the EOS and electron dialogs where they differ from the layer before) and
// the layer's fields.
void WriteLayers(std::ostringstream& out, TSession& s, const std::vector<std::string>& wanted,
                 const std::function<void(std::size_t layers)>& regridsAt) {
  const auto& layers = s.LayerSettings();
  auto want = [&wanted](const char* key) {
    return wanted.empty() || std::find(wanted.begin(), wanted.end(), key) != wanted.end();
  };
  for (std::size_t k = 1; k < layers.size(); ++k) {
    regridsAt(k);
    const TLayerSettings& l = layers[k];
    const TLayerSettings& prev = layers[k - 1];
    out << "\n[[layer]]\n";
    if (!l.NewMaterial) {
      out << "layers.EOSnum = " << l.Material + 1 << '\n';
    } else {
      if (want("eos") && (l.Eos != prev.Eos || l.EOSType != prev.EOSType))
        WriteFields(out, s, "eos", s.Eos(), &l.Eos, l.EOSType, "eos.");
      if (want("thermal") && l.Thermal != prev.Thermal)
        WriteFields(out, s, "thermal", s.Thermal(), &l.Thermal, -1, "thermal.");
      // The shear modulus and elastic limit of the layer's material.
      if (want("elastic") && !l.Elastic.empty() && l.Elastic != prev.Elastic)
        WriteFields(out, s, "elastic", s.Elast(), &l.Elastic, -1, "elastic.");
    }
    const DialogModel& init = s.Init();
    for (const char* name : kLayerKeys) {
      const Field* f = init.Find(name);
      const FieldValue* v = Lookup(&l.Init, name);
      if (!f || !v) continue;
      const std::string value = ValueText(*f, *v);
      if (!value.empty()) out << KeyText(name) << " = " << value << '\n';
    }
  }
  regridsAt(layers.size());
}

// --- [[regrid]] elements ---
// One element per regridding, with the initial-state values it filled cells
// from (sub-table "fill"). A layered target writes each after the [[layer]]
// element that completed the layers it had, so that a layer added after a
// regridding is built after it again.
void WriteRegrid(std::ostringstream& out, TSession& s, const DialogModel& model,
                 const TRegridRecord& r) {
  out << "\n[[regrid]]\n";
  WriteFields(out, s, "regrid", model, &r.Regrid, -1);
  WriteFields(out, s, "fill", s.RegridFill(), &r.Fill, -1, "fill.");
}
// --- end of [[regrid]] elements ---

}  // namespace

std::string TomlReal(Real v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  if (v == std::floor(v) && std::fabs(v) < 1e15L) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0Lf", v);
    std::string t = buf;
    return t == "-0" ? "-0.0" : t;
  }
  // The shortest text that reads back to the same 80-bit value (21 digits always do).
  char buf[64];
  std::string t;
  for (int digits = 15; digits <= 21; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*Lg", digits, v);
    t = buf;
    if (std::strtold(buf, nullptr) == v) break;
  }
  const Real a = std::fabs(v);
  if (a > static_cast<Real>(DBL_MAX) || a < static_cast<Real>(DBL_MIN)) return TomlString(t);
  // TOML wants a digit on both sides of the point and a point or exponent.
  if (t.find_first_of(".eE") == std::string::npos) t += ".0";
  return t;
}

// A TOML basic string, escaped as the question log writes question texts.
std::string TomlString(const std::string& text) {
  std::string out(1, '"');
  out += Escaped(text);
  out += '"';
  return out;
}

std::string RunFileText(TSession& session, const RunFileWriteOptions& o) {
  std::ostringstream out;
  out << "# " << (o.comment.empty() ? "Settings of a Tessmar session" : o.comment) << "\n";
  out << "#   tessmar run THIS_FILE.toml -o out\n";
  auto wanted = [&o](const std::string& key) {
    return o.tables.empty() || std::find(o.tables.begin(), o.tables.end(), key) != o.tables.end();
  };
  // A layered target: the first layer's dialogs in [eos], [thermal] and
  // [init], the others in [[layer]] elements after [init].
  const auto& layers = session.LayerSettings();
  const bool layered = !session.Ctx.Layers.empty() && layers.size() == session.Ctx.Layers.size();
  // The regriddings applied to the state, in order, after the tables that
  // build it; with layers, each after the layers the target had then.
  const auto& regrids = session.RegridSettings();
  std::vector<bool> regridWritten(regrids.size(), false);
  auto writeRegrids = [&](std::size_t layerCount, bool all) {
    if (!wanted("regrid")) return;
    for (std::size_t k = 0; k < regrids.size(); ++k) {
      if (regridWritten[k] || (!all && regrids[k].Layers > layerCount)) continue;
      WriteRegrid(out, session, session.Regrid(), regrids[k]);
      regridWritten[k] = true;
    }
  };
  for (const RunTable& t : session.Tables()) {
    if (t.Key == "layer" && layered && wanted("init")) {
      WriteLayers(out, session, o.tables, [&](std::size_t n) { writeRegrids(n, false); });
      continue;
    }
    if (t.Key == "regrid" && t.Model) {
      writeRegrids(0, true);
      continue;
    }
    if (t.Repeated || t.SubTableOnly || !t.Model || !wanted(t.Key)) continue;
    if (t.InUse && !t.InUse()) continue;
    if (layered && t.Key == "elastic") {
      // The first layer's, as it was when that layer was built.
      if (!layers.front().Elastic.empty())
        WriteTable(out, session, t.Key, *t.Model, &layers.front().Elastic);
      continue;
    }
    if (layered && (t.Key == "eos" || t.Key == "thermal" || t.Key == "init")) {
      const TLayerSettings& first = layers.front();
      const FieldSnapshot& snap =
          t.Key == "eos" ? first.Eos : (t.Key == "thermal" ? first.Thermal : first.Init);
      WriteTable(out, session, t.Key, *t.Model, &snap, t.Key == "eos" ? first.EOSType : -1);
      continue;
    }
    // A regridded target is built as it was before its regriddings (they
    // may have changed the cell count and the length).
    if (t.Key == "init" && !session.RegridSettings().empty() && !session.InitAtBuild().empty()) {
      WriteTable(out, session, t.Key, *t.Model, &session.InitAtBuild());
      continue;
    }
    if (t.Key == "format") {
      // The dialog shows the format of the table when it opens; its own fields
      // may still hold a cancelled edit.
      TNumFormatDialog current;
      current.Load(session.Form.NumStr);
      WriteTable(out, session, t.Key, current);
      continue;
    }
    WriteTable(out, session, t.Key, *t.Model);
  }
  // Answers: the last answer of each question, in the order first asked.
  std::vector<std::string> order;
  std::map<std::string, Button> last;
  for (const auto& [q, b] : o.answers) {
    if (!last.count(q)) order.push_back(q);
    last[q] = b;
  }
  if (!order.empty()) {
    out << "\n[answers]\n";
    for (const auto& q : order)
      out << TomlString(q) << " = " << TomlString(std::string(ButtonCaption(last[q]))) << '\n';
  }
  return out.str();
}

bool WriteRunFileText(const std::string& path, const std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      error = "cannot create " + tmp;
      return false;
    }
    f << text;
    f.close();
    if (!f) {
      error = "cannot write " + tmp;
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "cannot write " + path + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace tessmar::cli
