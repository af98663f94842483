/*
 * Closes the progress window at once, then leaves the warning to when_no_dialog, with root and
 * error copied into the closure because it runs later.
 */
#include "update/download_failure.hpp"

#include "update/root_path.hpp"

namespace torvelan::update {

void _download_failed(const RootWindow& root, const ProgressWindow& progress_win, const std::string& error) {
  close_progress_window(root.tk, progress_win);
  root.dialogs.when_no_dialog([root, error] {
    root.dialogs.warning(
        "Error de actualización",
        "No se pudo descargar la actualización:\n" + error + "\n\nPuedes seguir usando la versión actual.", ROOT);
  });
}

}  // namespace torvelan::update
