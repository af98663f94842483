// The window icon: the first icon file that exists beside the program, for the root window alone.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/files.hpp"
#include "platform/ico_reader.hpp"
#include "ui/app.hpp"

namespace torvelan {
namespace {

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tk 8.6 reads .ico files only on Windows; elsewhere its PNG images become photos of our own.
void set_icon_from_file(tk::Interp& tk, const std::string& root, const std::string& path) {
  if (tk.call({"tk", "windowingsystem"}) == "win32") {
    tk.call({"wm", "iconbitmap", root, path});
    return;
  }
  const std::string bytes = read_bytes(path);
  tk::Words iconphoto{"wm", "iconphoto", root};
  for (std::string_view png : ico::png_images(bytes))
    iconphoto.push_back(tk.call_obj({"image", "create", "photo", "-format", "png", "-data", tk::Obj::bytes(png)}));
  if (iconphoto.size() == 3) throw std::runtime_error("no image in " + path);
  tk.call(iconphoto);
}

}  // namespace

void RerOdovurIvIvovuApp::_set_window_icon() {
  const std::string candidates[] = {
      files::join(files::join(files::join(setup.program_folder, "assets"), "logo"), "torvelan.ico"),
      files::join(setup.program_folder, "torvelan.ico"),
  };
  for (const std::string& candidate : candidates) {
    std::error_code ignored;
    if (!std::filesystem::exists(candidate, ignored)) continue;
    try {
      set_icon_from_file(tk, root, candidate);
    } catch (const std::exception&) {
      // A refused icon leaves the default one, and no other candidate is tried.
    }
    return;
  }
}

}  // namespace torvelan
