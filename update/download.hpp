// The installer download and its checks, on the download thread.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "update/decimal.hpp"
#include "update/settings.hpp"

namespace torvelan::update {

inline constexpr long long MIN_EXE_SIZE = 1000000;  // decimal, not 1 MiB
inline constexpr const char* INSTALLER_FOLDER_PREFIX = "torvelan_update_";
inline constexpr const char* INSTALLER_FILE_NAME = "Zeravudi_Vedud.exe";

// A refusal of the download; what() is the text shown to the user.
class DownloadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// (downloaded, total) after every piece, only when the expected size is known, that is above 0;
// a server may announce more than any machine integer holds. Called on the download thread, so it
// reaches the window only by posting.
using ProgressReport = std::function<void(long long downloaded, const DecimalInteger& total)>;

// Downloads url into a new private folder under the temporary folder, checks the file's size, its
// "MZ" start and its code signature, and returns its path. Throws with the description shown to the
// user (DownloadError, https::HttpsError, std::system_error): an address whose scheme is not https
// is refused as such, an https address that cannot be sent with the HTTPS client's reason, both
// before any connection. Nothing is created before the response's headers pass; a rejected file is
// deleted and leaves its folder empty; a transfer that breaks off leaves the partial file. Runs on
// the download thread and blocks for the whole transfer.
std::string _download_installer(const std::string& url, const ProgressReport& progress_callback = {},
                                const UpdateSettings& settings = startup_settings());

}  // namespace torvelan::update
