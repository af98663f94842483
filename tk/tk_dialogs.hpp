// The Dialogs of the real window: Tk's standard message boxes and file dialogs.
#pragma once

#include "tk/dialog_gate.hpp"
#include "tk/dialogs.hpp"
#include "tk/interp.hpp"

namespace torvelan::tk {

// Every box or dialog holds the gate while it is up, so when_no_dialog queues behind it.
class TkDialogs : public Dialogs {
 public:
  // tk must outlive the dialogs.
  explicit TkDialogs(Interp& tk) : tk_(tk) {}

  void error(const std::string& title, const std::string& text, const std::string& owner = "") override;
  void warning(const std::string& title, const std::string& text, const std::string& owner = "") override;
  void info(const std::string& title, const std::string& text, const std::string& owner = "") override;
  bool ask_yes_no(const std::string& title, const std::string& text, const std::string& owner = "") override;

  std::string open_file(const std::string& title, const std::vector<FileType>& types,
                        const std::string& initial_dir = "") override;
  std::string save_file(const std::string& title, const std::vector<FileType>& types, const std::string& initial_dir,
                        const std::string& default_extension) override;
  std::string choose_folder(const std::string& title) override;
  void when_no_dialog(std::function<void()> fn) override;

 private:
  std::string message_box(const char* icon, const char* type, const std::string& title, const std::string& text,
                          const std::string& owner);
  std::string show(const Words& words);
  Interp& tk_;
  DialogGate gate_;
};

}  // namespace torvelan::tk
