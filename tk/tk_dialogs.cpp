/*
 * Turns each box and dialog into one tk_messageBox, tk_getOpenFile, tk_getSaveFile or
 * tk_chooseDirectory call made of words, adding optional settings only when they are not empty.
 * show runs that call and holds the gate for as long as it is up. The call's result is Tk's
 * answer: the button name for a box, the path for a file or folder dialog.
 */
#include "tk/tk_dialogs.hpp"

#include <utility>

namespace torvelan::tk {
namespace {

Obj file_types(const std::vector<FileType>& types) {
  std::vector<Obj> entries;
  // Each entry is a two-word list, the label and a one-word list of its pattern, the shape
  // -filetypes takes.
  for (const FileType& type : types) entries.push_back(Obj::list({type.label, Obj::list({type.pattern})}));
  return Obj::list(entries);
}

// Options given only when they carry something: no -parent keeps a box with the main window.
void add_if_given(Words& words, const char* option, const std::string& value) {
  // An owner of "" leaves -parent out altogether rather than passing an empty window path.
  if (value.empty()) return;
  words.emplace_back(option);
  words.emplace_back(value);
}

}  // namespace

std::string TkDialogs::message_box(const char* icon, const char* type, const std::string& title,
                                   const std::string& text, const std::string& owner) {
  Words words{"tk_messageBox", "-icon", icon, "-type", type, "-title", title, "-message", text};
  add_if_given(words, "-parent", owner);
  return show(words);
}

std::string TkDialogs::show(const Words& words) {
  // Up counts this dialog for the whole call and is destroyed even when the call throws Error, so
  // the gate's count drops again either way.
  DialogGate::Up up(gate_);
  return tk_.call(words);
}

void TkDialogs::when_no_dialog(std::function<void()> fn) { gate_.when_free(std::move(fn)); }

void TkDialogs::error(const std::string& title, const std::string& text, const std::string& owner) {
  message_box("error", "ok", title, text, owner);
}

void TkDialogs::warning(const std::string& title, const std::string& text, const std::string& owner) {
  message_box("warning", "ok", title, text, owner);
}

void TkDialogs::info(const std::string& title, const std::string& text, const std::string& owner) {
  message_box("info", "ok", title, text, owner);
}

bool TkDialogs::ask_yes_no(const std::string& title, const std::string& text, const std::string& owner) {
  // Any answer other than "yes" gives false.
  return message_box("question", "yesno", title, text, owner) == "yes";
}

std::string TkDialogs::open_file(const std::string& title, const std::vector<FileType>& types,
                                 const std::string& initial_dir) {
  Words words{"tk_getOpenFile", "-title", title, "-filetypes", file_types(types)};
  add_if_given(words, "-initialdir", initial_dir);
  return show(words);
}

std::string TkDialogs::save_file(const std::string& title, const std::vector<FileType>& types,
                                 const std::string& initial_dir, const std::string& default_extension) {
  Words words{"tk_getSaveFile", "-title", title, "-filetypes", file_types(types)};
  add_if_given(words, "-initialdir", initial_dir);
  add_if_given(words, "-defaultextension", default_extension);
  return show(words);
}

std::string TkDialogs::choose_folder(const std::string& title) { return show({"tk_chooseDirectory", "-title", title}); }

}  // namespace torvelan::tk
