// The read, autofill, generate and template commands; their bodies come with the engine's issues.
#include "ui/app.hpp"

namespace torvelan {

void RerOdovurIvIvovuApp::load_columns_and_fields() {}

void RerOdovurIvIvovuApp::render_mapping_rows() {}

std::vector<std::string> RerOdovurIvIvovuApp::field_values_with_index() const { return {}; }

void RerOdovurIvIvovuApp::autofill_mapping() {}

FieldKey RerOdovurIvIvovuApp::resolve_mapping_input(const std::string& /*entry_text*/) const { return {}; }

RerOdovurIvIvovuApp::ColumnMapping RerOdovurIvIvovuApp::collect_mapping() { return {}; }

void RerOdovurIvIvovuApp::generate_excel() {}

void RerOdovurIvIvovuApp::_set_buttons_enabled(bool /*enabled*/) {}

void RerOdovurIvIvovuApp::_set_state_recursive(const std::string& /*widget*/, const std::string& /*state*/) {}

void RerOdovurIvIvovuApp::_update_progress(std::size_t /*processed*/, std::size_t /*total*/, double /*t0*/) {}

void RerOdovurIvIvovuApp::_update_progress_saving(std::size_t /*total*/, double /*t0*/) {}

void RerOdovurIvIvovuApp::_on_generate_complete(const std::string& /*output_file*/, std::size_t /*total*/,
                                                double /*elapsed*/, double /*rate*/, std::size_t /*errors*/) {}

void RerOdovurIvIvovuApp::_on_generate_error(const std::string& /*error_msg*/) {}

void RerOdovurIvIvovuApp::save_template() {}

void RerOdovurIvIvovuApp::load_template() {}

std::string RerOdovurIvIvovuApp::_default_template_dir() const { return setup.program_folder; }

}  // namespace torvelan
