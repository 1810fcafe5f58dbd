// Fuzz target: the Ce and Ge files of the spline electrons. The first byte
// chooses the reader (even: Ce, odd: Ge); the rest is the file's text.
//
// Besides not crashing or allocating beyond the row limit, a file the reader
// accepts gives a model whose table has at most 256 strictly increasing
// nodes, and the model evaluates at and between its nodes and outside its
// table. SplineFileError is the documented refusal; any other exception is a
// fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "materials/electrons/spline_files.h"

namespace {

using tessmar::NaturalSpline;
using tessmar::Real;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "spline data file: %s\n", what);
  std::abort();
}

// Evaluations at, between and beyond the nodes; their sum keeps them.
volatile Real sink = 0;

void CheckTable(const std::shared_ptr<const NaturalSpline>& t) {
  if (!t) Broken("a table model without a table");
  const auto& x = t->X();
  if (x.size() < 3 || x.size() > static_cast<std::size_t>(tessmar::kSplineMaxRows))
    Broken("a table outside the row limits");
  for (std::size_t k = 1; k < x.size(); ++k)
    if (!(x[k] > x[k - 1])) Broken("table nodes that do not increase");
  Real s = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    s += t->Value(x[k]) + t->Integral(x[k]);
    if (k > 0) s += t->Value(x[k - 1] + (x[k] - x[k - 1]) / 3);
  }
  s += t->Value(x.front() - 1) + t->Integral(x.back() + 1);
  sink = sink + s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessmar;
  if (size == 0) return 0;
  const bool ge = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    if (ge) {
      const SplineGeData d = ParseGeFile(text);
      if (!(d.density > 0)) Broken("accepted a density that is not positive");
      if (d.model) {
        if (d.model->kind == SplineGeModel::Kind::kTable) CheckTable(d.model->table);
        sink = sink + d.model->Ge(300) + d.model->Ge(0) + d.model->Ge(1e5L);
      }
    } else {
      const SplineCeData d = ParseCeFile(text);
      if (!(d.density > 0)) Broken("accepted a density that is not positive");
      if (d.model.kind == SplineCeModel::Kind::kTable) CheckTable(d.model.table);
      sink = sink + d.model.Ce(300) + d.model.Ee(300) + d.model.Ee(-5) + d.model.Ce(1e5L);
    }
  } catch (const SplineFileError& e) {
    if (e.Code() == SplineReadCode::kRowsOverflow && e.Message() != "Rows num overlow")
      Broken("an overflow without its message");
  }
  return 0;
}
