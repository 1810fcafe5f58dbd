#pragma once
// How a page of the electron thermal-parameter dialog publishes its own
// fields: each page keeps them in a struct of its own (declared with the
// page's model) and adds them through this interface, which gives a name that
// an earlier page already took the page caption as prefix ("Ta_aEdit") and
// remembers which fields the page shows.

#include <string>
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

}  // namespace tessmar
