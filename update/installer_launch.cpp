#include "update/installer_launch.hpp"

#include <cstdlib>

#include "platform/shell.hpp"
#include "update/root_path.hpp"

namespace torvelan::update {

void _launch_installer(const RootWindow& root, const std::string& installer_path, const ProgressWindow& progress_win,
                       const UpdateSettings& settings) {
  close_progress_window(root.tk, progress_win);
  root.dialogs.when_no_dialog([root, installer_path, settings] {
    root.dialogs.info("Actualización lista",
                      "La descarga terminó. Se abrirá el instalador.\n"
                      "Torvelan se cerrará para que la actualización se aplique.",
                      ROOT);
    if (!shell::open_with_default_action(installer_path, settings.opener)) return;
    root.tk.call({"destroy", ROOT});
    // As when the main window is closed: whatever still runs in the background is abandoned.
    std::quick_exit(0);
  });
}

}  // namespace torvelan::update
