#include "ui/startup.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/files.hpp"
#include "tk/tk_dialogs.hpp"
#include "tk/tk_poster.hpp"
#include "ui/app.hpp"
#include "ui/drag_and_drop.hpp"
#include "ui/styles.hpp"

namespace torvelan {
namespace {

[[noreturn]] void end_process(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  // Background threads may still use what static destructors would free, so none of them run.
  std::quick_exit(status);
}

}  // namespace

Root build_root() {
  Root root{std::make_unique<tk::Interp>()};
  root.DND_AVAILABLE = load_drag_and_drop(*root.tk);
  return root;
}

void run_program(const std::function<void(const RootWindow&)>& start_update_check) {
  // Everything lives until the process ends: a background thread may still hold any of it.
  tk::TkPoster* poster = nullptr;
  try {
    Root root = build_root();
    tk::Interp& tk = *root.tk.release();
    tk.call({"wm", "withdraw", "."});
    _configure_styles(tk);
    tk.call({"wm", "deiconify", "."});
    poster = new tk::TkPoster();
    auto* dialogs = new tk::TkDialogs(tk);
    new RerOdovurIvIvovuApp(tk, *dialogs, *poster, {root.DND_AVAILABLE, files::program_folder()});
    start_update_check({tk, *poster, *dialogs});
    tk.run_loop();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "torvelan: %s\n", failure.what());
    end_process(1);
  } catch (...) {
    end_process(1);
  }
  poster->close();
  end_process(0);
}

}  // namespace torvelan
