#include "ui/drag_and_drop.hpp"

namespace torvelan {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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
    return true;
  } catch (const tk::Error&) {
    return false;
  }
}

void register_file_drop(tk::Interp& tk, const std::string& widget, std::function<void(const std::string&)> on_drop) {
  tk.call({"tkdnd::drop_target", "register", widget, "DND_Files"});
  const std::string handler = tk.command([on_drop = std::move(on_drop)](const tk::Args& args) {
    on_drop(args.empty() ? std::string() : args[0]);
  });
  tk.call({"bind", widget, "<<Drop>>", tk::Obj::list({handler, "%D"})});
}

}  // namespace torvelan
