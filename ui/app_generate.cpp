// The generate command: checks, the ColumnSpec, the running state and the worker's start; the
// worker's reports come back through the Poster to the handlers below.
#include <stdexcept>
#include <utility>

#include "engine/clock.hpp"
#include "engine/generation.hpp"
#include "engine/heading_fields.hpp"
#include "engine/mapping.hpp"
#include "engine/report_texts.hpp"
#include "engine/text.hpp"
#include "platform/background.hpp"
#include "text/trim.hpp"
#include "ui/app.hpp"
#include "ui/failure.hpp"

namespace torvelan {
namespace {

// Hands each report to the interface thread; the worker never waits for a handler.
class PostingSink final : public ReportSink {
 public:
  // The worker holds the controller but touches it only inside posts, which run on the interface
  // thread and are dropped once the window is gone.
  PostingSink(tk::Poster& poster, RerOdovurIvIvovuApp& app) : poster_(&poster), app_(&app) {}

  void progress(std::size_t processed, std::size_t total, double t0) override {
    post([=](RerOdovurIvIvovuApp& app) { app._update_progress(processed, total, t0); });
  }
  void saving(std::size_t total, double t0) override {
    post([=](RerOdovurIvIvovuApp& app) { app._update_progress_saving(total, t0); });
  }
  void complete(const std::string& output_file, std::size_t total, double elapsed, double rate,
                std::size_t errors) override {
    post([=](RerOdovurIvIvovuApp& app) { app._on_generate_complete(output_file, total, elapsed, rate, errors); });
  }
  void failed(const std::string& message) override {
    post([=](RerOdovurIvIvovuApp& app) { app._on_generate_error(message); });
  }

 private:
  template <class Handler>
  void post(Handler handler) {
    poster_->post(0, [app = app_, handler] { handler(*app); });
  }
  tk::Poster* poster_;
  RerOdovurIvIvovuApp* app_;
};

// The bar's rest: still, empty; its maximum stays as the last run set it.
void progress_to_rest(RerOdovurIvIvovuApp& app) {
  app.tk.call({app.progress, "configure", "-mode", "indeterminate", "-value", 0});
}

void start_failed(RerOdovurIvIvovuApp& app, const std::string& failure) {
  progress_to_rest(app);
  app._set_buttons_enabled(true);
  app.dialogs.error("Error", "No se pudo iniciar: " + failure);
  app.set_status("Error al generar Excel");
}

}  // namespace

void RerOdovurIvIvovuApp::generate_excel() {
  if (!validate_inputs_basic()) return;
  if (layout_columns.empty()) {
    dialogs.error("Sin columnas", "Pulsa 'Leer columnas y campos XML' antes de generar Excel.");
    return;
  }
  ColumnMapping mapping;
  if (auto failure = failure_of([&] { mapping = collect_mapping(); })) {
    start_failed(*this, *failure);
    return;
  }
  if (!maps_any_column(mapping)) {
    dialogs.warning("Sin mapeo", "No hay columnas mapeadas. Define al menos una.");
    return;
  }
  auto layout = text::trim(layout_path_var.get());
  auto folder = text::trim(xml_folder_var.get());
  auto output_name = sanitize_filename(text::trim(output_name_var.get()));
  auto xml_files = find_xml_files(folder);
  if (xml_files.empty()) {
    dialogs.error("Sin XML", "No se encontraron XML para procesar.");
    return;
  }
  auto failure = failure_of([&] {
    auto col_spec = build_column_spec(layout_columns, mapping);
    std::size_t total = xml_files.size();
    // A run that could only fail once every receipt is read is refused before the first.
    check_run_can_start(output_path_for(layout, output_name), total);
    set_status(start_text(total));
    tk.call({progress, "configure", "-mode", "determinate", "-maximum", std::to_string(total), "-value", 0});
    _set_buttons_enabled(false);
    auto run = [layout, xml_files = std::move(xml_files), col_spec = std::move(col_spec), output_name, total,
                sink = PostingSink(poster, *this)]() mutable {
      _generate_excel_worker(layout, xml_files, col_spec, output_name, total, sink);
    };
    if (!start_background(std::move(run))) throw std::runtime_error("no se pudo crear el hilo de generacion");
  });
  if (failure) start_failed(*this, *failure);
}

void RerOdovurIvIvovuApp::_set_buttons_enabled(bool enabled) {
  const std::string state = enabled ? "normal" : "disabled";
  for (const auto& child : tk.call_list({"winfo", "children", root})) _set_state_recursive(child, state);
}

void RerOdovurIvIvovuApp::_set_state_recursive(const std::string& widget, const std::string& state) {
  // A widget that cannot be tested or switched is passed over; its children are still visited.
  failure_of([&] {
    auto kind = tk.call({"winfo", "class", widget});
    if (kind == "TButton" || kind == "Button") tk.call({widget, "configure", "-state", state});
  });
  std::vector<std::string> children;
  failure_of([&] { children = tk.call_list({"winfo", "children", widget}); });
  for (const auto& child : children) _set_state_recursive(child, state);
}

void RerOdovurIvIvovuApp::_update_progress(std::size_t processed, std::size_t total, double t0) {
  auto figures = progress_figures(processed, total, monotonic_seconds() - t0);
  tk.call({progress, "configure", "-value", std::to_string(processed)});
  set_status(progress_text(processed, total, figures));
}

void RerOdovurIvIvovuApp::_update_progress_saving(std::size_t total, double /*t0*/) {
  tk.call({progress, "configure", "-value", std::to_string(total)});
  set_status(saving_text(total));
}

void RerOdovurIvIvovuApp::_on_generate_complete(const std::string& output_file, std::size_t total, double elapsed,
                                                double rate, std::size_t errors) {
  progress_to_rest(*this);
  _set_buttons_enabled(true);
  set_status(completion_text(output_file, total, elapsed, rate, errors));
  dialogs.when_no_dialog([this, body = completion_body(output_file, total, elapsed, rate, errors)] {
    dialogs.info("Proceso completado", body);
  });
}

void RerOdovurIvIvovuApp::_on_generate_error(const std::string& error_msg) {
  progress_to_rest(*this);
  _set_buttons_enabled(true);
  dialogs.when_no_dialog([this, error_msg] {
    dialogs.error("Error", "No se pudo generar el Excel: " + error_msg);
    set_status("Error al generar Excel");
  });
}

}  // namespace torvelan
