// Dialogs that answer from a script and record every box, for tests of the window's commands.
#pragma once

#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ui/tk/dialogs.hpp"

namespace torvelan::test {

struct ShownBox {
  std::string kind;  // "error", "warning", "info", "question"
  std::string title;
  std::string text;
  std::string owner;
  bool operator==(const ShownBox&) const = default;
};

class ScriptedDialogs : public tk::Dialogs {
 public:
  std::vector<ShownBox> shown;
  std::deque<bool> answers;           // for ask_yes_no, in order; no when none is left
  std::deque<std::string> choices;    // for the file dialogs, in order; cancelled when none is left
  std::function<void()> after_box;    // called after every box is recorded
  std::string log_path;               // when set, each box is also appended here, one field a line

  void error(const std::string& title, const std::string& text, const std::string& owner = "") override {
    record({"error", title, text, owner});
  }
  void warning(const std::string& title, const std::string& text, const std::string& owner = "") override {
    record({"warning", title, text, owner});
  }
  void info(const std::string& title, const std::string& text, const std::string& owner = "") override {
    record({"info", title, text, owner});
  }
  bool ask_yes_no(const std::string& title, const std::string& text, const std::string& owner = "") override {
    bool answer = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    record({"question", title, text, owner});
    return answer;
  }
  std::string open_file(const std::string&, const std::vector<tk::FileType>&, const std::string& = "") override {
    return next_choice();
  }
  std::string save_file(const std::string&, const std::vector<tk::FileType>&, const std::string&,
                        const std::string&) override {
    return next_choice();
  }
  std::string choose_folder(const std::string&) override { return next_choice(); }

 private:
  void record(const ShownBox& box) {
    shown.push_back(box);
    if (!log_path.empty()) {
      std::ofstream(log_path, std::ios::app) << box.kind << '\n' << box.title << '\n' << box.owner << '\n';
    }
    if (after_box) after_box();
  }
  std::string next_choice() {
    if (choices.empty()) return {};
    std::string choice = choices.front();
    choices.pop_front();
    return choice;
  }
};

}  // namespace torvelan::test
