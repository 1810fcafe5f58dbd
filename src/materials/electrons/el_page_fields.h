#pragma once
// How a page of the electron thermal-parameter dialog publishes its own
// fields: each page keeps them in a struct of its own (declared with the
// page's model) and adds them through this interface, which gives a name that
// an earlier page already took the page caption as prefix ("Ta_aEdit") and
// remembers which fields the page shows.

#include <string>
#include <string_view>
#include <vector>

#include "base/real.h"
#include "dialog/dialog_model.h"

namespace tessmar {

class ElPageFieldSink {
 public:
  virtual ~ElPageFieldSink() = default;
  virtual Field& PageReal(int page, const std::string& name, std::string caption, Real& target,
                          Real def) = 0;
  virtual Field& PageCheck(int page, const std::string& name, std::string caption, bool& target,
                           bool def) = 0;
  virtual Field& PageChoice(int page, const std::string& name, std::string caption, int& target,
                            std::vector<std::string> items, int def) = 0;
  // The name under which the page's field was published.
  [[nodiscard]] virtual std::string PageFieldName(int page, const std::string& name) const = 0;
};

// The help text of a quantity that belongs to a formula, most often a fit
// coefficient: "<what> of <formula>", and ", <unit>" when it has a unit.
inline std::string HelpOf(std::string_view what, std::string_view formula,
                          std::string_view unit = {}) {
  std::string text(what);
  text.append(" of ").append(formula);
  if (!unit.empty()) text.append(", ").append(unit);
  return text;
}

// The help text of the exponent a or b (`coef`) of the density shape that
// several electron-ion conductivity fits share; `term` names the term.
inline std::string DensityShapeHelp(std::string_view coef, std::string_view term) {
  std::string formula =
      "the density shape y(s) = (1 + cab)*s^(2a+1)/(1 + cab*s^(a+1)), cab = (a - b)/(b + 1), in ";
  return HelpOf(coef, formula.append(term));
}

}  // namespace tessmar
