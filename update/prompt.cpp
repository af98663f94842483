/*
 * Runs the whole update offer on the interface thread: the question, the progress window, the
 * download thread and its two endings. prompt_and_install asks once no other box is up and, on
 * yes, builds the window and starts do_download in the background. That thread touches no widget.
 * It posts each progress report to on_progress and, when the download returns or throws, posts
 * either _launch_installer or _download_failed. Both endings close the window first, which also
 * ends its grab, before showing their box.
 */
#include "update/prompt.hpp"

#include <cstdlib>
#include <exception>

#include "platform/background.hpp"
#include "platform/shell.hpp"
#include "update/download.hpp"

namespace torvelan::update {
namespace {

// The owner of every box of the update client.
constexpr const char* kRoot = ".";

// The toplevel's path is fixed, so each call names the same window. The bar and the label are its
// children, so destroying the toplevel removes them too.
ProgressWindow build_progress_window(tk::Interp& tk, const std::string& version) {
  ProgressWindow win;
  win.path = ".update_progress";  // a toplevel of the root window
  win.bar = win.path + ".bar";
  win.pct_label = win.path + ".pct";
  tk.call({"toplevel", win.path});
  tk.call({"wm", "title", win.path, "Descargando actualización..."});
  tk.call({"wm", "geometry", win.path, "400x120"});
  tk.call({"wm", "resizable", win.path, 0, 0});
  std::string caption = win.path + ".caption";
  tk.call({"label", caption, "-text", "Descargando Torvelan v" + version + "...", "-font",
           tk::Obj::list({"Segoe UI", 10})});
  tk.call({"pack", caption, "-pady", tk::Obj::list({16, 8})});
  tk.call({"ttk::progressbar", win.bar, "-orient", "horizontal", "-mode", "determinate", "-length", 340,
           "-maximum", 100, "-value", 0});
  tk.call({"pack", win.bar, "-padx", 20});
  tk.call({"label", win.pct_label, "-text", "0%", "-font", tk::Obj::list({"Segoe UI", 9})});
  tk.call({"pack", win.pct_label, "-pady", tk::Obj::list({4, 0})});
  // The main window takes no input while the download runs; the grab ends with this window.
  tk.call({"grab", "set", win.path});
  return win;
}

// Tk answers winfo exists with 1 or 0 as text, so the comparison is made on the string.
bool exists(tk::Interp& tk, const std::string& path) { return tk.call({"winfo", "exists", path}) == "1"; }

void close_window(tk::Interp& tk, const ProgressWindow& win) {
  if (exists(tk, win.path)) tk.call({"destroy", win.path});
}

// The download thread's body: its only contact with the window is the posts.
void do_download(const RootWindow& root, const UpdateInfo& update_info, const ProgressWindow& win,
                 const UpdateSettings& settings) {
  // Runs on the download thread for each report. It captures root by reference, but the posted
  // closure copies root, win and both counts, because it runs later on the Tk thread.
  auto post_progress = [&](long long downloaded, const DecimalInteger& total) {
    root.poster.post(0, [root, win, downloaded, total] { on_progress(root.tk, win, downloaded, total); });
  };
  std::string installer_path, error;
  try {
    installer_path = _download_installer(update_info.download_url, post_progress, settings);
  } catch (const std::exception& failure) {
    error = failure.what();
  } catch (...) {
    // Exceptions not derived from std::exception are caught too, so none leaves the download call
    // and one of the two endings is posted after it.
    error = "Error desconocido";
  }
  if (error.empty()) {
    root.poster.post(0, [root, installer_path, win, settings] { _launch_installer(root, installer_path, win, settings); });
  } else {
    root.poster.post(0, [root, win, error] { _download_failed(root, win, error); });
  }
}

}  // namespace

std::string offer_text(const UpdateInfo& update_info) {
  std::string text = "Hay una nueva versión disponible: v" + update_info.version + "\n\n";
  if (!update_info.release_notes.empty()) text += "Novedades:\n" + update_info.release_notes + "\n\n";
  return text + "¿Deseas descargar e instalar la actualización ahora?";
}

void prompt_and_install(const RootWindow& root, const UpdateInfo& update_info, const UpdateSettings& settings) {
  root.dialogs.when_no_dialog([root, update_info, settings] {
    if (!root.dialogs.ask_yes_no("Actualización disponible", offer_text(update_info), kRoot)) return;
    ProgressWindow win = build_progress_window(root.tk, update_info.version);
    // The closure copies everything it uses, since the thread runs on after this callback returns.
    bool started = start_background(
        [root, update_info, win, settings] { do_download(root, update_info, win, settings); });
    // The window is already open and holds the grab, so the failure path still has to run to close
    // it.
    if (!started) _download_failed(root, win, "No se pudo iniciar la descarga");
  });
}

void on_progress(tk::Interp& tk, const ProgressWindow& progress_win, long long downloaded,
                 const DecimalInteger& total) {
  if (!exists(tk, progress_win.path)) return;
  // Same truncation as the KB counts: 1500 bytes show as 1 KB.
  auto percent = static_cast<long long>(static_cast<double>(downloaded) / to_double(total) * 100);
  tk.call({progress_win.bar, "configure", "-value", static_cast<double>(percent)});
  tk.call({progress_win.pct_label, "configure", "-text",
           std::to_string(percent) + "%  (" + std::to_string(downloaded / 1024) + " / " +
               quotient_digits(total, 1024) + " KB)"});
  tk.call({"update", "idletasks"});
}

void _launch_installer(const RootWindow& root, const std::string& installer_path, const ProgressWindow& progress_win,
                       const UpdateSettings& settings) {
  // Closing first ends the progress window's grab before any box is shown.
  close_window(root.tk, progress_win);
  root.dialogs.when_no_dialog([root, installer_path, settings] {
    root.dialogs.info("Actualización lista",
                      "La descarga terminó. Se abrirá el instalador.\n"
                      "Torvelan se cerrará para que la actualización se aplique.",
                      kRoot);
    if (!shell::open_with_default_action(installer_path, settings.opener)) return;
    // Destroying the root first closes every window before the process ends. quick_exit then runs
    // only at_quick_exit handlers, not static destructors or atexit ones.
    root.tk.call({"destroy", kRoot});
    // As when the main window is closed: whatever still runs in the background is abandoned.
    std::quick_exit(0);
  });
}

void _download_failed(const RootWindow& root, const ProgressWindow& progress_win, const std::string& error) {
  close_window(root.tk, progress_win);
  root.dialogs.when_no_dialog([root, error] {
    root.dialogs.warning("Error de actualización",
                         "No se pudo descargar la actualización:\n" + error + "\n\nPuedes seguir usando la versión actual.",
                         kRoot);
  });
}

}  // namespace torvelan::update
