// The update offer: the question, and on yes the progress window and the download thread.
#pragma once

#include <string>

#include "tk/root_window.hpp"
#include "update/check.hpp"
#include "update/settings.hpp"

namespace torvelan::update {

// The question of the offer: the version as sent and, when there are any, the release notes.
std::string offer_text(const UpdateInfo& update_info);

// On the Tk thread (the update check posts it there): asks whether to update once no other box is
// up, owned by the root window; on yes opens the progress window and starts the download thread.
// When no thread can be started the failure path takes over at once. A no changes nothing.
void prompt_and_install(const RootWindow& root, const UpdateInfo& update_info,
                        const UpdateSettings& settings = startup_settings());

}  // namespace torvelan::update
