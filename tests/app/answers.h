#pragma once
// Scripted answers for the desktop program's questions in tests: by the
// beginning of the question, anything else the safe default. Every question
// and every message is kept.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/qt_question_port.h"

namespace tessmar::app::test {

struct Answers {
  std::map<std::string, Button> table;
  std::vector<std::string> asked;
  std::vector<std::string> messages;
  void Install(QtQuestionPort& port) {
    port.Answer = [this](const std::string& q, const ButtonSet& b) -> std::optional<Button> {
      asked.push_back(q);
      for (const auto& [prefix, button] : table)
        if (q.rfind(prefix, 0) == 0 && b.Has(button)) return button;
      return SafeDefault(b);
    };
    port.Message = [this](const std::string& m, MessageKind) {
      messages.push_back(m);
      return true;
    };
  }
  [[nodiscard]] bool WasAsked(const std::string& q) const {
    return std::find(asked.begin(), asked.end(), q) != asked.end();
  }
};

}  // namespace tessmar::app::test
