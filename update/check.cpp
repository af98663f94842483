#include "update/check.hpp"

#include <stdexcept>

#include "platform/background.hpp"
#include "platform/json_members.hpp"
#include "text/utf8.hpp"
#include "update/offer.hpp"
#include "update/version.hpp"
#include "update/version_compare.hpp"

namespace torvelan::update {
namespace {

using Reply = std::vector<json_text::Member>;

// The service sends strings; any other kind of value counts as nothing sent.
std::string text_member(const Reply& reply, std::string_view name) {
  for (const auto& member : reply)
    if (member.name == name) return member.is_string ? member.value : std::string();
  return {};
}

// The reply's members; nullopt for text that is not JSON or a value that is not an object.
std::optional<Reply> reply_members(std::string_view body) {
  try {
    return json_text::object_members(body);
  } catch (const json_text::InvalidJson&) {
    return std::nullopt;
  }
}

struct ReplyTooLong {};

}  // namespace

std::optional<UpdateInfo> read_version_reply(std::string_view body, std::string_view current_version) {
  if (!text::is_valid_utf8(body)) return std::nullopt;
  // A byte-order mark or a number of any size is read as the JSON reader says of it.
  std::optional<Reply> reply = reply_members(body);
  if (!reply) return std::nullopt;
  std::string latest = text_member(*reply, "latest_version");
  auto offered = _parse_version(latest);
  auto current = _parse_version(current_version);
  if (!offered || !current || !is_newer(*offered, *current)) return std::nullopt;
  return UpdateInfo{latest, text_member(*reply, "download_url"), text_member(*reply, "release_notes")};
}

std::optional<UpdateInfo> check_for_update(const UpdateSettings& settings) {
  std::string body;
  try {
    https::get(
        settings.version_endpoint, settings.version_request, [](const https::ResponseHead&) {},
        [&body](std::string_view piece) {
          if (body.size() + piece.size() > MAX_REPLY_BYTES) throw ReplyTooLong{};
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
    root.poster.post(500,
                     [root, update_info = *update_info, settings] { prompt_and_install(root, update_info, settings); });
  };
  // Start-up fails when the check cannot even start.
  if (!start_background(worker)) throw std::runtime_error("cannot start the update check");
}

}  // namespace torvelan::update
