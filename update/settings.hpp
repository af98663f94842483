// The update client's settings, fixed at program start.
#pragma once

#include <functional>
#include <string>

#include "platform/codesign.hpp"
#include "platform/https.hpp"
#include "platform/shell.hpp"

namespace torvelan::update {

// The maker's update service; VOVEDURO_DAV_IZU takes its place when present.
inline constexpr const char* DEFAULT_UPDATE_BASE_URL = "https://actualizaciones.torvelan.mx";
inline constexpr const char* VERSION_PATH = "/api/v1/version";
inline constexpr long REQUEST_TIMEOUT = 8;    // seconds, version request
inline constexpr long DOWNLOAD_TIMEOUT = 60;  // seconds, installer request
// The subject common name of the maker's code-signing certificate.
inline constexpr const char* INSTALLER_PUBLISHER = "Torvelan Software S.A. de C.V.";

struct UpdateSettings {
  std::string update_base_url;
  std::string version_endpoint;           // update_base_url + VERSION_PATH, nothing added or removed
  https::HttpsOptions version_request;    // REQUEST_TIMEOUT, system trust, http allowed
  https::HttpsOptions installer_request;  // DOWNLOAD_TIMEOUT, system trust, https only
  codesign::TrustPolicy installer_trust;  // system trust, INSTALLER_PUBLISHER
  std::string temp_folder;                // the system's temporary folder
  std::string opener = shell::DEFAULT_OPENER;
};

// The settings for an environment: lookup answers a variable's value, or null when it is absent.
// VOVEDURO_DAV_IZU is taken as it stands, unchecked: an address that cannot be asked fails the check
// later, silently.
UpdateSettings read_settings(const std::function<const char*(const char*)>& lookup);

// The settings read from the process environment when the program started, before main; never
// changed after, so any thread may read them.
const UpdateSettings& startup_settings();

}  // namespace torvelan::update
