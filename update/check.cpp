#include "update/check.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/background.hpp"
#include "update/prompt.hpp"
#include "update/utf8.hpp"
#include "update/version.hpp"
#include "update/version_compare.hpp"

namespace torvelan::update {
namespace {

// The service sends strings; any other kind of value counts as nothing sent.
std::string text_member(const nlohmann::json& reply, const char* name) {
  auto found = reply.find(name);
  return found != reply.end() && found->is_string() ? found->get<std::string>() : std::string();
}

struct ReplyTooLong {};

}  // namespace

std::optional<UpdateInfo> read_version_reply(std::string_view body, std::string_view current_version) {
  // The JSON reader would skip a byte-order mark; a reply that starts with one is not JSON text.
  if (!is_valid_utf8(body) || body.starts_with("\xef\xbb\xbf")) return std::nullopt;
  nlohmann::json reply = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!reply.is_object()) return std::nullopt;
  std::string latest = text_member(reply, "latest_version");
  auto offered = _parse_version(latest);
  auto current = _parse_version(current_version);
  if (!offered || !current || !is_newer(*offered, *current)) return std::nullopt;
  return UpdateInfo{latest, text_member(reply, "download_url"), text_member(reply, "release_notes")};
}

std::optional<UpdateInfo> check_for_update(const UpdateSettings& settings) {
  std::string body;
  try {
    https::get(settings.version_endpoint, settings.version_request, [](const https::ResponseHead&) {},
               [&body](std::string_view piece) {
                 if (body.size() + piece.size() > kMaxReplyBytes) throw ReplyTooLong{};
                 body.append(piece);
               });
  } catch (...) {
    return std::nullopt;  // the check shows nothing, whatever went wrong
  }
  return read_version_reply(body, PROGRAM_VERSION);
}

void check_in_background(const RootWindow& root, const UpdateSettings& settings) {
  auto worker = [root, settings] {
    std::optional<UpdateInfo> update_info = check_for_update(settings);
    if (!update_info || update_info->download_url.empty()) return;
    root.poster.post(500, [root, update_info = *update_info, settings] {
      prompt_and_install(root, update_info, settings);
    });
  };
  // Start-up fails when the check cannot even start.
  if (!start_background(worker)) throw std::runtime_error("cannot start the update check");
}

}  // namespace torvelan::update
