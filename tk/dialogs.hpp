// Message boxes and file dialogs, behind one interface so that tests can answer them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace torvelan::tk {

struct FileType {
  std::string label;    // "Plantilla JSON"
  std::string pattern;  // "*.json"
};

// Interface thread only. Every box and dialog is modal: the call returns once the user has closed it,
// and the event loop runs meanwhile, so posts and drops may come in below the call. A failing Tk call
// (an owner that is not a window, say) throws tk::Error.
// owner: the Tk path of the window that owns the dialog ("." for the root window); empty for none.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void error(const std::string& title, const std::string& text, const std::string& owner = "") = 0;
  virtual void warning(const std::string& title, const std::string& text, const std::string& owner = "") = 0;
  virtual void info(const std::string& title, const std::string& text, const std::string& owner = "") = 0;
  // True for "yes".
  virtual bool ask_yes_no(const std::string& title, const std::string& text, const std::string& owner = "") = 0;

  // Each returns the chosen path, or empty text when cancelled.
  virtual std::string open_file(const std::string& title, const std::vector<FileType>& types,
                                const std::string& initial_dir = "") = 0;
  virtual std::string save_file(const std::string& title, const std::vector<FileType>& types,
                                const std::string& initial_dir, const std::string& default_extension) = 0;
  virtual std::string choose_folder(const std::string& title) = 0;

  // For calls that open a dialog but may arrive while one is up (posted reports, drops): runs fn
  // once no dialog is up, after those asked for before it. Dialogs that never wait run it at once.
  virtual void when_no_dialog(std::function<void()> fn) { fn(); }
};

}  // namespace torvelan::tk
