#include "update/settings.hpp"

#include <cstdlib>

#include "platform/files.hpp"
#include "update/version.hpp"

namespace torvelan::update {
namespace {

https::HttpsOptions request_options(long timeout_s, bool https_only) {
  https::HttpsOptions options;
  options.user_agent = std::string("Torvelan/") + PROGRAM_VERSION;
  options.connect_timeout_s = timeout_s;
  options.idle_timeout_s = timeout_s;
  options.https_only = https_only;
  return options;
}

// Read during static initialisation, before main builds the window; never read again.
const UpdateSettings STARTUP_SETTINGS = read_settings([](const char* name) { return std::getenv(name); });

}  // namespace

UpdateSettings read_settings(const std::function<const char*(const char*)>& lookup) {
  UpdateSettings settings;
  const char* base = lookup("VOVEDURO_DAV_IZU");
  settings.update_base_url = base ? base : DEFAULT_UPDATE_BASE_URL;
  settings.version_endpoint = settings.update_base_url + VERSION_PATH;
  settings.version_request = request_options(REQUEST_TIMEOUT, false);
  settings.installer_request = request_options(DOWNLOAD_TIMEOUT, true);
  // The installer's Content-Length is read as a decimal integer, whatever libcurl makes of it.
  settings.installer_request.caller_reads_content_length = true;
  settings.installer_trust.publisher = INSTALLER_PUBLISHER;
  settings.temp_folder = files::temp_folder();
  return settings;
}

const UpdateSettings& startup_settings() { return STARTUP_SETTINGS; }

}  // namespace torvelan::update
