#include "ui/drag_and_drop.hpp"

#include <vector>

#include "text/trim.hpp"

namespace torvelan {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// tkdnd 2.6 names only the toplevel's first-level child as the widget under the pointer; the
// target is the innermost widget there that is registered for drops.
std::string registered_target_at(tk::Interp& tk, const std::string& named, const std::string& x, const std::string& y) {
  std::string widget = tk.call({"winfo", "containing", "-displayof", named, x, y});
  for (; !widget.empty(); widget = tk.call({"winfo", "parent", widget}))
    if (!tk.call({"bind", widget, "<<DropTargetTypes>>"}).empty()) return widget;
  return named;
}

void resolve_targets_under_the_pointer(tk::Interp& tk) {
  const std::string first_level = "::tkdnd::xdnd::_HandleXdndPosition_first_level";
  tk.call({"rename", "::tkdnd::xdnd::_HandleXdndPosition", first_level});
  tk.define("::tkdnd::xdnd::_HandleXdndPosition", [&tk, first_level](const tk::Args& args) {
    tk::Words words{first_level};
    words.insert(words.end(), args.begin(), args.end());
    if (args.size() >= 3) words[1] = registered_target_at(tk, args[0], args[1], args[2]);
    return tk.call(words);
  });
}

// tkdnd hands over a Tcl list of names, which quotes some characters with backslashes. One name
// becomes its path, in braces when it holds blanks, so that it arrives verbatim; several stay a
// list, which names no file as a whole.
std::string drop_text(tk::Interp& tk, const std::string& data) {
  std::vector<std::string> names;
  try {
    names = tk.call_list({"lrange", data, 0, "end"});
  } catch (const tk::Error&) {
    return data;
  }
  if (names.size() != 1) return data;
  const std::string& name = names.front();
  const bool needs_braces = name.find(' ') != std::string::npos || text::trim(name) != name;
  return needs_braces ? "{" + name + "}" : name;
}

}  // namespace

std::string unquote_uri(std::string_view uri) {
  std::string bytes;
  bytes.reserve(uri.size());
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size()) {
      const int high = hex_value(uri[i + 1]);
      const int low = hex_value(uri[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(uri[i]);
  }
  return bytes;
}

bool load_drag_and_drop(tk::Interp& tk) {
  try {
    tk.call({"package", "require", "tkdnd"});
    // tkdnd 2.6 turns each escaped byte into a character of its own (nómina -> nÃ³mina).
    tk.define("::tkdnd::urn_unquote", [](const tk::Args& args) { return unquote_uri(args.empty() ? "" : args[0]); });
    resolve_targets_under_the_pointer(tk);
    return true;
  } catch (const tk::Error&) {
    return false;
  }
}

void register_file_drop(tk::Interp& tk, const std::string& widget, std::function<bool(const std::string&)> on_drop) {
  tk.call({"tkdnd::drop_target", "register", widget, "DND_Files"});
  // tkdnd sends the handler's result to the drag source as the action done; anything that is not an
  // action, the empty text of a failure included, is a refusal.
  const std::string handler = tk.function([&tk, on_drop = std::move(on_drop)](const tk::Args& args) {
    return on_drop(drop_text(tk, args.empty() ? std::string() : args[0])) ? "copy" : "refuse_drop";
  });
  tk.call({"bind", widget, "<<Drop>>", tk::Obj::list({handler, "%D"})});
}

}  // namespace torvelan
