/*
 * Tests the update check from parsing a version up to a full request against a local HTTP server.
 * The pure cases come first: dotted versions are compared as integers, and a JSON reply gives an
 * offer only when it names a version newer than the local one. settings_for turns a map into the
 * environment lookup that read_settings takes, so each test picks its own base address without
 * touching the process environment. The server tests then check what was actually sent (path and
 * User-Agent) and that every kind of failure gives no offer at all.
 */
#include "update/check.hpp"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/json_nul_texts.hpp"
#include "tests/support/local_server.hpp"
#include "update/version.hpp"
#include "update/version_compare.hpp"

namespace torvelan::update {
namespace {

using test::LocalServer;
using test::Route;

// The cases show that white space around the text and around a part, a sign on a part, leading
// zeros and a part too long for any machine integer all parse. An empty text, letters, an empty
// part between dots, a leading or trailing dot, a space between two digits and a sign with no
// digits are refused.
TEST(ParseVersion, ReadsDottedIntegersAndRefusesEverythingElse) {
  struct Case {
    std::string text;
    bool parses;
  } cases[] = {{"1.0.7", true},
               {" 1.0.7 ", true},
               {"\xe3\x80\x80"
                "1.0.7\xc2\xa0",
                true},
               {"1. 0 .7", true},
               {"+1.-0.7", true},
               {"01.0.07", true},
               {"99999999999999999999999.1", true},
               {"", false},
               {"v1.0.7", false},
               {"1.0.7-beta", false},
               {"1..7", false},
               {"1.0.7.", false},
               {".1", false},
               {"1.0 7", false},
               {"1.+", false},
               {"1.0.\xe2\x80\x8b"
                "7",
                false},                     // a zero-width space is not white space
               {"\xef\xbc\x91.0", false}};  // nor is a full-width digit a decimal digit
  // The text is streamed with each expectation so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(_parse_version(c.text).has_value(), c.parses) << c.text;
}

TEST(ParseVersion, ComparesIntegersNotText) {
  struct Case {
    std::string service, local;
    bool newer;
  } cases[] = {{"1.0.7", "1.0.6", true},
               {"1.0.10", "1.0.9", true},
               {"1.1", "1.0.9", true},
               {"1.0.6", "1.0.6", false},
               {"1.0.6.0", "1.0.6", true},
               {"1.0", "1.0.6", false},
               {"01.0.07", "1.0.6", true},
               {"1.0.5", "1.0.6", false},
               {"-0.0.7", "0.0.6", true},
               {"1.-1", "1.0", false},
               {"1.-1", "1.-2", true},
               {"1.0.100000000000000000001", "1.0.6", true},
               {"1.0.100000000000000000001", "1.0.100000000000000000002", false}};
  for (const auto& c : cases) {
    auto service = _parse_version(c.service), local = _parse_version(c.local);
    // ASSERT stops here rather than dereferencing an empty optional when a case does not parse.
    ASSERT_TRUE(service && local) << c.service << " " << c.local;
    EXPECT_EQ(is_newer(*service, *local), c.newer) << c.service << " against " << c.local;
  }
}

// The local version is "1.0.6", so only a newer latest_version string offers, and it is kept as
// sent (" 1.0.7 " stays padded). download_url and release_notes become empty unless they are
// strings, and unknown members and oversized numbers are ignored. A body that is not one strict
// JSON object in valid UTF-8 gives nothing: a byte order mark, trailing comma, comment, bad byte,
// array, bare string, empty body or the 100000-deep nesting.
TEST(VersionReply, OffersOnlyANewerVersionFromAStrictJsonObject) {
  struct Case {
    std::string body;
    std::optional<UpdateInfo> offer;
  } cases[] = {
      {R"({"latest_version":"1.0.7","download_url":"https://x/i.exe","release_notes":"Mejoras"})",
       UpdateInfo{"1.0.7", "https://x/i.exe", "Mejoras"}},
      {R"({"latest_version":" 1.0.7 ","download_url":"https://x/i.exe","extra":[1,{"a":2}]})",
       UpdateInfo{" 1.0.7 ", "https://x/i.exe", ""}},
      {R"({"latest_version":"1.0.7","download_url":null,"release_notes":null})", UpdateInfo{"1.0.7", "", ""}},
      {R"({"latest_version":"1.0.7","download_url":5,"release_notes":["a"]})", UpdateInfo{"1.0.7", "", ""}},
      {"{\"latest_version\":\"1.0.7\",\"release_notes\":\"Ma\xc3\xb1"
       "ana\"}",
       UpdateInfo{"1.0.7", "",
                  "Ma\xc3\xb1"
                  "ana"}},
      {R"({"latest_version":"1.0.6.0"})", UpdateInfo{"1.0.6.0", "", ""}},
      // A number of any size anywhere in the reply, even in a member read, stops nothing.
      {R"({"pad":1e400,"latest_version":"1.0.7","download_url":"https://x/i.exe","n":[-1e999,{"n":2E+99999}]})",
       UpdateInfo{"1.0.7", "https://x/i.exe", ""}},
      {R"({"latest_version":"1.0.7","download_url":"https://x/i.exe","release_notes":)" + std::string(321, '7') + "}",
       UpdateInfo{"1.0.7", "https://x/i.exe", ""}},
      {R"({"latest_version":"1.0.6","download_url":"https://x/i.exe"})", std::nullopt},
      {R"({"latest_version":"1.0.7.","download_url":"https://x/i.exe"})", std::nullopt},
      {R"({"latest_version":107,"download_url":"https://x/i.exe"})", std::nullopt},
      {R"({"latest_version":null,"download_url":"https://x/i.exe"})", std::nullopt},
      {R"({"latest_version":"","download_url":"https://x/i.exe"})", std::nullopt},
      {R"({"download_url":"https://x/i.exe"})", std::nullopt},
      {R"([{"latest_version":"1.0.7","download_url":"https://x/i.exe"}])", std::nullopt},
      {R"("1.0.7")", std::nullopt},
      {"\xef\xbb\xbf{\"latest_version\":\"1.0.7\",\"download_url\":\"https://x/i.exe\"}", std::nullopt},
      {"{\"latest_version\":\"1.0.7\",\"release_notes\":\"\xff\"}", std::nullopt},
      {"{\"latest_version\":\"1.0.7\"} \xc0\xaf", std::nullopt},      // overlong, outside any string
      {"{\"latest_version\":\"1.0.7\"} \xed\xa0\x80", std::nullopt},  // a surrogate
      {R"({"latest_version":"1.0.7",})", std::nullopt},
      {R"({"latest_version":"1.0.7"} // note)", std::nullopt},
      {"", std::nullopt},
      {std::string(100000, '[') + std::string(100000, ']'), std::nullopt},
  };
  for (const auto& c : cases) {
    auto offer = read_version_reply(c.body, "1.0.6");
    // Only the first 80 bytes of a body are printed, since the nesting case is 200000 bytes long.
    ASSERT_EQ(offer.has_value(), c.offer.has_value()) << c.body.substr(0, 80);
    // When no offer is expected and none came, there are no fields to compare.
    if (!offer) continue;
    EXPECT_EQ(offer->version, c.offer->version);
    EXPECT_EQ(offer->download_url, c.offer->download_url);
    EXPECT_EQ(offer->release_notes, c.offer->release_notes);
  }
}

TEST(VersionReply, ANulByteAnywhereMakesItNoJson) {
  // This reply offers, so each refusal below comes from its NUL byte alone.
  ASSERT_TRUE(read_version_reply(test::REPLY_WITHOUT_NUL, "1.0.6").has_value());
  for (const auto& c : test::texts_with_a_nul()) EXPECT_FALSE(read_version_reply(c.text, "1.0.6")) << c.where;
}

// The lookup returns the map's value as a C string, or nullptr for an absent name. The pointers
// stay valid because environment is held by value for the whole read_settings call.
UpdateSettings settings_for(std::map<std::string, std::string> environment) {
  return read_settings([&](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

// The variable's value is prefixed to "/api/v1/version" with no trimming and no joining of
// slashes. An empty value leaves a bare path, a trailing slash is doubled and padding stays.
// Without the variable a built-in address is used. Both time-outs are 8 seconds in every case.
TEST(UpdateSettings, BaseAddressComesFromTheEnvironmentUnchanged) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string endpoint;
  } cases[] = {{{}, "https://actualizaciones.torvelan.mx/api/v1/version"},
               {{{"VOVEDURO_DAV_IZU", ""}}, "/api/v1/version"},
               {{{"VOVEDURO_DAV_IZU", "http://127.0.0.1:9/"}}, "http://127.0.0.1:9//api/v1/version"},
               {{{"VOVEDURO_DAV_IZU", " https://x.mx "}}, " https://x.mx /api/v1/version"}};
  for (const auto& c : cases) {
    UpdateSettings settings = settings_for(c.environment);
    EXPECT_EQ(settings.version_endpoint, c.endpoint);
    EXPECT_EQ(settings.version_request.connect_timeout_s, 8);
    EXPECT_EQ(settings.version_request.idle_timeout_s, 8);
  }
}

// A minimal reply that offers 1.0.7 with a download address.
constexpr const char* OFFER = R"({"latest_version":"1.0.7","download_url":"https://x/i.exe"})";

TEST(CheckForUpdate, AsksTheServiceWithTheProgramsUserAgent) {
  // server.url("/") ends in a slash, so the request path is "//api/v1/version" and the route is
  // registered with the doubled slash.
  LocalServer server({{"//api/v1/version", Route{.body = OFFER}}});
  UpdateSettings settings = settings_for({{"VOVEDURO_DAV_IZU", server.url("/")}});
  auto offer = check_for_update(settings);
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(offer->version, "1.0.7");
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "//api/v1/version");
  std::map<std::string, std::string> headers(requests[0].headers.begin(), requests[0].headers.end());
  // PROGRAM_VERSION must itself parse as a version before it is expected in the User-Agent.
  EXPECT_TRUE(_parse_version(PROGRAM_VERSION).has_value()) << PROGRAM_VERSION;
  EXPECT_EQ(headers["User-Agent"], std::string("Torvelan/") + PROGRAM_VERSION);
}

// The oversized number from the reply tests, now through the whole request. server.origin() has no
// trailing slash, so the route has a single one.
TEST(CheckForUpdate, AHugeNumberInTheReplyStillOffers) {
  Route reply;
  reply.body = R"({"latest_version":"1.0.7","pad": 1e400,"download_url":"https://x/i.exe"})";
  LocalServer server({{"/api/v1/version", reply}});
  auto offer = check_for_update(settings_for({{"VOVEDURO_DAV_IZU", server.origin()}}));
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(offer->download_url, "https://x/i.exe");
}

// The dot segments are sent untouched, as the first route receives them. The address with a
// non-ASCII byte is not sent at all, so neither percent-encoded route, upper or lower case, gets a
// request and the server sees exactly one.
TEST(CheckForUpdate, AddressIsSentAsBuiltOrNotAtAll) {
  LocalServer server({{"/ver/x/../newer/api/v1/version", Route{.body = OFFER}},
                      {"/ver/%C3%B1ewer/api/v1/version", Route{.body = OFFER}},
                      {"/ver/%c3%b1ewer/api/v1/version", Route{.body = OFFER}}});
  EXPECT_TRUE(check_for_update(settings_for({{"VOVEDURO_DAV_IZU", server.url("/ver/x/../newer")}})).has_value());
  // Sending it would mean encoding it.
  EXPECT_FALSE(check_for_update(settings_for({{"VOVEDURO_DAV_IZU", server.url("/ver/ñewer")}})).has_value());
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/ver/x/../newer/api/v1/version");
}

TEST(CheckForUpdate, IdleTimerRestartsOnEveryByteAlsoInsideAHeaderLine) {
  // Five seconds of one byte a second against an idle time-out of two.
  LocalServer server({{"/api/v1/version", Route{.body = OFFER, .trickled_header = "A:1\r\n"}}});
  UpdateSettings settings = settings_for({{"VOVEDURO_DAV_IZU", server.origin()}});
  settings.version_request.idle_timeout_s = 2;
  EXPECT_TRUE(check_for_update(settings).has_value());
}

// Each base fails another way. The bases are, in order: a 503 status, a body longer than
// MAX_REPLY_BYTES by its padding, a body shorter than its declared 900 bytes, a body holding a
// NUL, an unrouted path, an empty base that leaves a bare path, and a server that never answers.
TEST(CheckForUpdate, EveryFailureIsNothing) {
  std::string big = std::string(R"({"latest_version":"1.0.7","download_url":"https://x/i.exe","pad":")") +
                    std::string(MAX_REPLY_BYTES, 'x') + "\"}";
  LocalServer server({{"/fail/api/v1/version", Route{.status = 503, .reason = "Unavailable", .body = OFFER}},
                      {"/big/api/v1/version", Route{.body = big}},
                      {"/short/api/v1/version", Route{.body = "{\"latest_version\":\"1.0.7\"", .declared_length = 900}},
                      {"/nul/api/v1/version", Route{.body = test::texts_with_a_nul().front().text}}});
  LocalServer silent({}, LocalServer::Mode::Silent);
  for (std::string base : {server.url("/fail"), server.url("/big"), server.url("/short"), server.url("/nul"),
                           server.url("/missing"), std::string(""), silent.origin()}) {
    UpdateSettings settings = settings_for({{"VOVEDURO_DAV_IZU", base}});
    // The chained assignment sets both time-outs to 1 so the silent server costs about a second.
    settings.version_request.connect_timeout_s = settings.version_request.idle_timeout_s = 1;
    EXPECT_FALSE(check_for_update(settings).has_value()) << base;
  }
}

}  // namespace
}  // namespace torvelan::update
