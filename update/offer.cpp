/*
 * Builds the update question and asks it on the Tk thread, but only once no other dialog is up. A
 * yes opens the progress window first and then starts the download thread, whose posts drive that
 * window from then on.
 */
#include "update/offer.hpp"

#include "update/download_failure.hpp"
#include "update/download_thread.hpp"
#include "update/progress_window.hpp"
#include "update/root_path.hpp"

namespace torvelan::update {

std::string offer_text(const UpdateInfo& update_info) {
  std::string text = "Hay una nueva versión disponible: v" + update_info.version + "\n\n";
  // Empty notes leave out the whole Novedades block, so the question comes straight after the
  // version line.
  if (!update_info.release_notes.empty()) text += "Novedades:\n" + update_info.release_notes + "\n\n";
  return text + "¿Deseas descargar e instalar la actualización ahora?";
}

void prompt_and_install(const RootWindow& root, const UpdateInfo& update_info, const UpdateSettings& settings) {
  root.dialogs.when_no_dialog([root, update_info, settings] {
    if (!root.dialogs.ask_yes_no("Actualización disponible", offer_text(update_info), ROOT)) return;
    ProgressWindow win = open_progress_window(root.tk, update_info.version);
    if (!start_download_thread(root, update_info, win, settings))
      _download_failed(root, win, "No se pudo iniciar la descarga");
  });
}

}  // namespace torvelan::update
