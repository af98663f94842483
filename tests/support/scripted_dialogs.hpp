// Dialogs for tests: every box is recorded, every file dialog answers from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "tk/dialogs.hpp"

namespace torvelan::test {

struct ShownDialog {
  std::string kind;  // "error", "warning", "info", "ask", "open", "save", "folder"
  std::string title;
  std::string text;  // the box's text; for a file dialog its start folder
  std::string owner;
  bool operator==(const ShownDialog&) const = default;
};

// A failed comparison shows the box, not its bytes.
inline void PrintTo(const ShownDialog& box, std::ostream* out) {
  *out << box.kind << " " << ::testing::PrintToString(box.title) << ": " << ::testing::PrintToString(box.text)
       << ", owner " << ::testing::PrintToString(box.owner);
}

class ScriptedDialogs : public tk::Dialogs {
 public:
  std::vector<ShownDialog> shown;
  std::deque<std::string> answers;  // taken in order by file dialogs ("" = cancelled) and questions ("yes")

  void error(const std::string& title, const std::string& text, const std::string& owner = "") override {
    shown.push_back({"error", title, text, owner});
  }
  void warning(const std::string& title, const std::string& text, const std::string& owner = "") override {
    shown.push_back({"warning", title, text, owner});
  }
  void info(const std::string& title, const std::string& text, const std::string& owner = "") override {
    shown.push_back({"info", title, text, owner});
  }
  bool ask_yes_no(const std::string& title, const std::string& text, const std::string& owner = "") override {
    shown.push_back({"ask", title, text, owner});
    return next_answer() == "yes";
  }
  std::string open_file(const std::string& title, const std::vector<tk::FileType>& types,
                        const std::string& initial_dir = "") override {
    shown.push_back({"open", title + types_text(types), initial_dir, ""});
    return next_answer();
  }
  std::string save_file(const std::string& title, const std::vector<tk::FileType>& types,
                        const std::string& initial_dir, const std::string& default_extension) override {
    shown.push_back({"save", title + types_text(types) + " " + default_extension, initial_dir, ""});
    return next_answer();
  }
  std::string choose_folder(const std::string& title) override {
    shown.push_back({"folder", title, "", ""});
    return next_answer();
  }

 private:
  static std::string types_text(const std::vector<tk::FileType>& types) {
    std::string text;
    for (const tk::FileType& type : types) text += " [" + type.label + " " + type.pattern + "]";
    return text;
  }
  std::string next_answer() {
    if (answers.empty()) return "";
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace torvelan::test
