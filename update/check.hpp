// The version check: asks the update service once, in the background, for a newer version.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tk/root_window.hpp"
#include "update/settings.hpp"

namespace torvelan::update {

// An available update, as the service sent it.
struct UpdateInfo {
  std::string version;        // "latest_version" exactly as sent
  std::string download_url;   // empty when absent, null or not a string
  std::string release_notes;  // empty when absent, null or not a string
};

// The largest version reply read; a longer one is not a reply of the service.
inline constexpr std::size_t MAX_REPLY_BYTES = 1 << 20;

// Reads the body of a version reply: an UpdateInfo when it names a version newer than
// current_version, nullopt for anything else (bytes that are not UTF-8, a byte-order mark, text that
// is not JSON, a value that is not an object, a missing or malformed "latest_version"); a reply never
// makes it throw. current_version is read as "latest_version" is.
std::optional<UpdateInfo> read_version_reply(std::string_view body, std::string_view current_version);

// Asks the service at settings.version_endpoint. Blocks for as long as the request's time-outs
// allow, so it runs on the update check thread; every failure, a reply over MAX_REPLY_BYTES included,
// is nullopt.
std::optional<UpdateInfo> check_for_update(const UpdateSettings& settings = startup_settings());

// Starts the update check thread and returns at once. Its body, worker, asks the service and, when a
// newer version comes with a download address, posts prompt_and_install to root's interface thread
// with a delay of 500 ms. Called once per run on the interface thread, with the main window built
// and before its event loop. Throws std::runtime_error when no thread can be started.
void check_in_background(const RootWindow& root, const UpdateSettings& settings = startup_settings());

}  // namespace torvelan::update
