/*
 * Tests https::get against LocalServer in its plain, TLS, HTTP/2 and silent modes, with
 * certificates drawn from SigningLab's test roots. The fetch helper wraps get and records each
 * delivered head, each body piece's size and the joined body into an Outcome. It turns an
 * HttpsError into its message, so each test compares plain values. The tests cover the headers
 * sent, bounded streaming, redirect following, how paths are kept, Content-Length framing when the
 * caller reads it, time-outs, certificate trust, https_only, and exceptions from the callbacks.
 */
#include "platform/https.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "tests/support/local_server.hpp"
#include "tests/support/signing_lab.hpp"

namespace torvelan::https {
namespace {

using test::LocalServer;
using test::Route;
using test::SigningLab;

// What one get call delivered. A successful reply leaves exactly one head here, and piece_sizes
// lets a test bound every piece separately.
struct Outcome {
  std::vector<ResponseHead> heads;
  std::vector<std::size_t> piece_sizes;
  std::string body;
  std::string error;  // empty when get returned
};

test::Tls loopback_tls() {
  return {SigningLab::instance().certificate("tls-loopback"), SigningLab::instance().key("tls-loopback")};
}

// Trust is limited to the lab's roots, so a server passes only with a certificate chained to them.
// The ten-second time-outs only bite in tests that lower them.
HttpsOptions test_options() {
  HttpsOptions options;
  options.user_agent = "Torvelan/test";
  options.connect_timeout_s = 10;
  options.idle_timeout_s = 10;
  options.ca_file = SigningLab::instance().trusted_roots();
  return options;
}

// Only HttpsError is caught, so an exception thrown from a callback passes through fetch
// unchanged.
Outcome fetch(const std::string& url, const HttpsOptions& options = test_options()) {
  Outcome out;
  try {
    get(
        url, options, [&](const ResponseHead& head) { out.heads.push_back(head); },
        [&](std::string_view piece) {
          // The size is recorded per call, before appending, so each piece can later be checked
          // against PIECE_SIZE.
          out.piece_sizes.push_back(piece.size());
          out.body.append(piece);
        });
  } catch (const HttpsError& e) {
    out.error = e.what();
  }
  return out;
}

// A redirect as common servers send it: framed by its length, the connection kept open after it.
Route redirect(int status, const std::string& location, const std::string& body = "") {
  // Content-Length is set to the body's size, so an empty body is sent with "Content-Length: 0"
  // and the reply is framed by length rather than by a closed connection.
  return Route{.status = status,
               .reason = "Moved",
               .headers = {{"Location", location}, {"Content-Length", std::to_string(body.size())}},
               .body = body};
}

// The installer's request and the version check's: libcurl frames only the second.
std::vector<HttpsOptions> both_requests(bool https_only) {
  // The first options set has caller_reads_content_length on and https_only as asked; the second
  // is the plain test_options, where libcurl frames the body itself.
  HttpsOptions installer = test_options();
  installer.caller_reads_content_length = true;
  installer.https_only = https_only;
  return {installer, test_options()};
}

// The fixed seed 7 gives the same bytes on every run, so a failure repeats. Each char keeps the
// low eight bits of a 32-bit draw, so zero bytes and every other value occur.
std::string random_bytes(std::size_t size) {
  std::mt19937 random(7);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

TEST(Https, SendsOnlyTheUserAgentBesideCurlsOwnHeaders) {
  LocalServer server({{"/v", Route{.body = "{}"}}});
  ASSERT_EQ(fetch(server.url("/v")).error, "");
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  std::vector<std::pair<std::string, std::string>> expected{{"Host", server.origin().substr(7)},
                                                            {"User-Agent", "Torvelan/test"},
                                                            {"Accept", "*/*"}};
  EXPECT_EQ(requests[0].headers, expected);
}

TEST(Https, StreamsTheBodyInBoundedPiecesAndReadsTheFinalHeadAfterRedirects) {
  // The 302 head carries its own Content-Type, text/html. Only the final 200 head may reach the
  // head callback, and only once.
  std::string body = random_bytes(300000);
  LocalServer server(
      {{"/start",
        Route{.status = 302, .reason = "Found", .headers = {{"Location", "/final"}, {"Content-Type", "text/html"}}}},
       {"/final", Route{.headers = {{"Content-Type", "application/octet-stream"},
                                    {"Content-Length", std::to_string(body.size())}},
                        .body = body}}},
      LocalServer::Mode::Https, loopback_tls());
  Outcome out = fetch(server.url("/start"));
  ASSERT_EQ(out.error, "");
  ASSERT_EQ(out.heads.size(), 1u);
  EXPECT_EQ(out.heads[0].status, 200);
  EXPECT_EQ(out.heads[0].content_type, "application/octet-stream");
  EXPECT_EQ(out.heads[0].content_length, std::to_string(body.size()));
  // Writing == inside EXPECT_TRUE keeps a failure from printing 300000 random bytes.
  EXPECT_TRUE(out.body == body);
  for (auto size : out.piece_sizes) EXPECT_LE(size, PIECE_SIZE);
}

TEST(Https, HeadOfAnEmptyBodyIsStillDelivered) {
  // A default Route sends neither Content-Type nor Content-Length, yet the head callback still
  // runs once and the piece callback never does.
  LocalServer server({{"/empty", Route{}}});
  Outcome out = fetch(server.url("/empty"));
  ASSERT_EQ(out.error, "");
  ASSERT_EQ(out.heads.size(), 1u);
  EXPECT_EQ(out.heads[0].content_type, std::nullopt);
  EXPECT_EQ(out.heads[0].content_length, std::nullopt);
  EXPECT_TRUE(out.piece_sizes.empty());
}

TEST(Https, RepeatedHeadersAreJoined) {
  // The two Content-Type lines come back as one value, joined by ", " in the order they were sent.
  LocalServer server(
      {{"/twice", Route{.headers = {{"Content-Type", "application/octet-stream"}, {"Content-Type", "text/html"}}}}});
  Outcome out = fetch(server.url("/twice"));
  ASSERT_EQ(out.heads.size(), 1u);
  EXPECT_EQ(out.heads[0].content_type, "application/octet-stream, text/html");
}

TEST(Https, BodyShorterThanAnnouncedEndsWithWhatCame) {
  // The server announces 5000 bytes and sends 3; get returns without error, and the body holds
  // just those 3 bytes.
  LocalServer server({{"/short", Route{.body = "abc", .declared_length = 5000}}});
  Outcome out = fetch(server.url("/short"));
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(out.body, "abc");
}

TEST(Https, StatusOutsideSuccessFailsWithCodeAndReason) {
  // The 301 has no Location, so it ends as a failure instead of being followed. "/missing" has no
  // route, so the server answers 404 Not Found. In every case the error is the code and reason,
  // and no head or body is delivered.
  LocalServer server({{"/gone", Route{.status = 410, .reason = "Gone", .body = "bye"}},
                      {"/moved", Route{.status = 301, .reason = "Moved Permanently"}}});
  struct Case {
    std::string path, error;
  } cases[] = {{"/gone", "410 Gone"}, {"/moved", "301 Moved Permanently"}, {"/missing", "404 Not Found"}};
  for (const auto& c : cases) {
    Outcome out = fetch(server.url(c.path));
    EXPECT_EQ(out.error, c.error) << c.path;
    EXPECT_TRUE(out.heads.empty()) << c.path;
    EXPECT_TRUE(out.body.empty()) << c.path;
  }
}

TEST(Https, AddressesThatCannotBeRequestedFailBeforeAnyConnection) {
  // The list covers an empty string, a bare path, a missing scheme, a space in the host, an empty
  // host, non-ASCII bytes, characters that must be percent-encoded, and malformed escapes such as
  // "%zz" and "%2".
  for (std::string url :
       {"", "/api/v1/version", "127.0.0.1/x", "http://exa mple.com/", "http://", "https://:443/x",
        // What no address holds; libcurl would send some of it percent-encoded.
        "http://127.0.0.1:9/ver/ñewer", "http://ñ.mx/", "http://127.0.0.1:9/a|b", "http://127.0.0.1:9/a\\b",
        "http://127.0.0.1:9/a\"b", "http://127.0.0.1:9/?q=<x>", "http://127.0.0.1:9/{x}", "http://127.0.0.1:9/a^b`c",
        "http://127.0.0.1:9/a\tb", "http://127.0.0.1:9/%zz", "http://127.0.0.1:9/a%2"}) {
    EXPECT_NE(fetch(url).error, "") << url;
  }
}

TEST(Https, PathIsSentAsBuiltAlsoAfterARedirect) {
  // Dot segments, ";", ",", brackets and escapes must reach the server exactly as written, with
  // nothing normalised or re-encoded.
  const std::string odd = "/a/./b/../c;p=1,2?x=[y]&z=%C3%B1~!$'()*+:@";
  LocalServer server({{odd, Route{.body = "odd"}},
                      {"/go", Route{.status = 302, .reason = "Found", .headers = {{"Location", "/r/x/../y"}}}},
                      {"/r/x/../y", Route{.body = "y"}},
                      {"/d/go", redirect(307, "e/./f%7e?q=%41")},
                      {"/d/e/./f%7e?q=%41", Route{.body = "f"}}});
  EXPECT_EQ(fetch(server.url(odd)).body, "odd");
  EXPECT_EQ(fetch(server.url("/go")).body, "y");
  EXPECT_EQ(fetch(server.url("/d/go")).body, "f");
  std::vector<std::string> paths;
  for (const auto& request : server.requests()) paths.push_back(request.path);
  EXPECT_EQ(paths, (std::vector<std::string>{odd, "/go", "/r/x/../y", "/d/go", "/d/e/./f%7e?q=%41"}));
}

// Where libcurl leaves Content-Length to the caller, it still ends the body at a plain length, so a
// peer that keeps the connection open is not waited for.
TEST(Https, ContentLengthLeftToTheCallerStillEndsTheBody) {
  // In these cases, "+5" is read as five bytes, and "3" cuts the five sent bytes to "hel". "-5"
  // and "mucho" are no lengths at all, so the body runs until the server closes. With libcurl
  // framing the body itself, "-5" is refused and the call fails with no body.
  struct Case {
    std::string path;
    bool caller_reads;
    std::string length;
    bool close;
    std::string sent, received;
    bool fails;
  } cases[] = {
      {"/curl-frames", false, "5", false, "hello", "hello", false},
      {"/plain", true, "5", false, "hello", "hello", false},
      {"/signed", true, "+5", false, "hello", "hello", false},
      {"/zero", true, "0", false, "", "", false},
      {"/more-than-announced", true, "3", false, "hello", "hel", false},
      {"/negative", true, "-5", true, "hello", "hello", false},
      {"/word", true, "mucho", true, "hello", "hello", false},
      {"/negative-refused-by-curl", false, "-5", true, "hello", "", true},
  };
  std::map<std::string, Route> routes;
  for (const auto& c : cases)
    routes[c.path] = Route{.headers = {{"Content-Length", c.length}}, .body = c.sent, .close = c.close};
  LocalServer server(routes);
  for (const auto& c : cases) {
    HttpsOptions options = test_options();
    options.caller_reads_content_length = c.caller_reads;
    // With three seconds, a case that waits for a close that never comes fails soon instead of
    // stalling the suite.
    options.idle_timeout_s = 3;
    Outcome out = fetch(server.url(c.path), options);
    EXPECT_EQ(out.error.empty(), !c.fails) << c.path << ": " << out.error;
    EXPECT_EQ(out.body, c.received) << c.path;
    if (c.fails) continue;
    ASSERT_EQ(out.heads.size(), 1u) << c.path;
    // The head reports the header text as sent, such as "+5", not the length that was used.
    EXPECT_EQ(out.heads[0].content_length, c.length) << c.path;
  }
}

// The servers keep every connection open far longer than the client's idle time-out, so a client
// that reads a redirect until its connection closes times out instead of following it.
TEST(Https, RedirectsAreFollowedAtOnceOverKeptAliveConnections) {
  for (auto mode : {LocalServer::Mode::Http, LocalServer::Mode::Https}) {
    // `other` plays a separate download host, so a redirect to it leaves its request off
    // `server`'s log.
    LocalServer other({{"/i.exe", Route{.body = "from the download host"}}}, mode, loopback_tls());
    LocalServer server(
        {{"/same", redirect(302, "/i.exe")},
         {"/other", redirect(302, other.url("/i.exe"))},
         {"/html", redirect(301, "/i.exe", "<html><a href=\"/i.exe\">moved</a></html>")},
         {"/chain", redirect(303, "chain/2")},
         {"/chain/2",
          Route{.status = 307, .reason = "Temporary Redirect", .headers = {{"Location", "/chain/3"}}}},  // sent chunked
         {"/chain/3", redirect(308, other.url("/i.exe"))},
         {"/i.exe", Route{.body = "from the same host"}}},
        mode, loopback_tls());
    struct Case {
      std::string path, body;
      // These are the paths this server receives for one fetch; a hop to the other host adds
      // nothing here.
      std::vector<std::string> asked_here;
    } cases[] = {
        {"/same", "from the same host", {"/same", "/i.exe"}},
        {"/other", "from the download host", {"/other"}},
        {"/html", "from the same host", {"/html", "/i.exe"}},
        {"/chain", "from the download host", {"/chain", "/chain/2", "/chain/3"}},
    };
    // https_only is set only in TLS mode, where every hop stays on https.
    for (HttpsOptions options : both_requests(mode == LocalServer::Mode::Https)) {
      options.idle_timeout_s = 2;
      for (const auto& c : cases) {
        // server.requests() collects requests across fetches, so the earlier count is cut off
        // below to leave this fetch's paths.
        std::size_t asked_before = server.requests().size();
        Outcome out = fetch(server.url(c.path), options);
        std::string what = server.url(c.path) + (options.caller_reads_content_length ? " (installer)" : "");
        EXPECT_EQ(out.error, "") << what;
        EXPECT_EQ(out.body, c.body) << what;
        std::vector<std::string> asked;
        for (const auto& request : server.requests()) asked.push_back(request.path);
        asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(asked_before));
        EXPECT_EQ(asked, c.asked_here) << what;
      }
    }
  }
}

TEST(Https, NoMoreThanTenRedirectsAreFollowed) {
  // Routes hop0 to hop10 each redirect to the next, and hop11 answers. Starting at hop1 takes
  // exactly 10 redirects and succeeds; starting at hop0 takes 11 and fails.
  std::map<std::string, Route> routes{{"/hop11", Route{.body = "end"}}};
  for (int hop = 0; hop < 11; ++hop)
    routes["/hop" + std::to_string(hop)] = redirect(302, "/hop" + std::to_string(hop + 1));
  LocalServer server(routes);
  for (const HttpsOptions& options : both_requests(false)) {
    EXPECT_EQ(fetch(server.url("/hop1"), options).body, "end");
    Outcome out = fetch(server.url("/hop0"), options);
    EXPECT_EQ(out.error, "Maximum (10) redirects followed");
    EXPECT_TRUE(out.heads.empty());
  }
}

// libcurl would send "s good.exe" as s%20good.exe and a Latin-1 byte as %f1: the address would not
// be the one the server named.
TEST(Https, RedirectToWhatNoAddressMayHoldIsRefusedNotEncoded) {
  std::map<std::string, Route> routes;
  // These include a relative name with a space, a non-ASCII byte, "|", "\\", braces, a bad escape
  // and a space in the host.
  const std::string locations[] = {"s good.exe", "/s\u00f1.exe",         "/a|b", "/a\\b", "/{x}",
                                   "/%zz",       "https://ex ample.com/"};
  for (std::size_t i = 0; i < std::size(locations); ++i)
    routes["/dir/go" + std::to_string(i)] = redirect(302, locations[i]);
  // Routes for the encoded forms libcurl would produce answer "MZ". If an encoded request were
  // followed, it would return a body and fail the body check.
  for (std::string encoded : {"/dir/s%20good.exe", "/s%f1.exe", "/s%F1.exe", "/a%7Cb", "/a%5Cb"})
    routes[encoded] = Route{.body = "MZ"};
  LocalServer server(routes);
  for (const HttpsOptions& options : both_requests(false)) {
    for (std::size_t i = 0; i < std::size(locations); ++i) {
      Outcome out = fetch(server.url("/dir/go" + std::to_string(i)), options);
      EXPECT_EQ(out.error, "URL rejected: the address holds characters that no address may hold") << locations[i];
      EXPECT_EQ(out.body, "") << locations[i];
    }
  }
  // The server may have seen only the first requests; none of the encoded addresses was asked for.
  for (const auto& request : server.requests()) EXPECT_TRUE(request.path.starts_with("/dir/go")) << request.path;
}

// The body's own framing decides where it ends; a Content-Length beside it is no size at all, and
// where the caller reads the length, no reason to refuse the reply.
TEST(Https, TransferEncodingOverridesContentLength) {
  // The 1100000-byte body is chunked while a Content-Length of "1000" or "abc" sits beside it.
  // Every byte must arrive, and content_length must be reported as absent.
  std::string body = random_bytes(1100000);
  LocalServer server(
      {{"/number", Route{.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Length", "1000"}}, .body = body}},
       {"/word", Route{.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Length", "abc"}}, .body = body}}},
      LocalServer::Mode::Https, loopback_tls());
  // Element 0 is the installer's request, with caller_reads_content_length and https_only both on.
  HttpsOptions installer = both_requests(true)[0];
  for (std::string path : {"/number", "/word"}) {
    Outcome out = fetch(server.url(path), installer);
    ASSERT_EQ(out.error, "") << path;
    ASSERT_EQ(out.heads.size(), 1u) << path;
    EXPECT_EQ(out.heads[0].content_length, std::nullopt) << path;
    EXPECT_TRUE(out.body == body) << path << ": " << out.body.size() << " bytes";
  }
}

// Else the tests against Mode::Http2 would prove nothing.
TEST(Https, TestServerSpeaksHttp2ToAClientThatAsks) {
  LocalServer server({{"/x", Route{.body = "x"}}}, LocalServer::Mode::Http2, loopback_tls());
  // curl_easy_cleanup is the deleter, so the handle is released when the test ends, even after a
  // failed ASSERT.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  ASSERT_TRUE(curl);
  std::string url = server.url("/x"), roots = SigningLab::instance().trusted_roots();
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CAINFO, roots.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  // The unary + turns the captureless lambda into a plain function pointer, which curl's variadic
  // setopt needs. Returning size * count tells libcurl that every byte was taken, and the body is
  // dropped.
  curl_easy_setopt(
      curl.get(), CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
  ASSERT_EQ(curl_easy_perform(curl.get()), CURLE_OK);
  long version = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_HTTP_VERSION, &version);
  EXPECT_EQ(version, static_cast<long>(CURL_HTTP_VERSION_2_0));
}

// Over HTTP/2 a PING is bytes on the socket but no data: a server could hold a request open forever.
TEST(Https, ServerThatWouldSpeakHttp2IsAskedInHttp11AndItsSilenceTimesOut) {
  // "/pings" stays silent for 8 seconds, longer than the 2-second idle limit set below. The
  // request must time out with exactly the message given, while "/x" on the same server still
  // answers.
  LocalServer server({{"/pings", Route{.silent_seconds = 8}}, {"/x", Route{.body = "x"}}}, LocalServer::Mode::Http2,
                     loopback_tls());
  for (HttpsOptions options : both_requests(true)) {
    options.idle_timeout_s = 2;
    EXPECT_EQ(fetch(server.url("/x"), options).body, "x");
    EXPECT_EQ(fetch(server.url("/pings"), options).error, "Operation timed out: no data received for 2 seconds");
  }
}

TEST(Https, CertificateMustChainToTheTrustedRoots) {
  LocalServer server({{"/x", Route{.body = "x"}}}, LocalServer::Mode::Https, loopback_tls());
  // An empty ca_file falls back to the system's trust, which does not hold the lab root, so that
  // fetch must fail too.
  HttpsOptions system_trust = test_options();
  system_trust.ca_file.clear();
  HttpsOptions wrong_root = test_options();
  wrong_root.ca_file = SigningLab::instance().certificate("stranger-root");
  EXPECT_EQ(fetch(server.url("/x")).body, "x");
  EXPECT_NE(fetch(server.url("/x"), system_trust).error, "");
  EXPECT_NE(fetch(server.url("/x"), wrong_root).error, "");
  // The certificate names 127.0.0.1, not localhost.
  std::string by_name = "https://localhost:" + server.origin().substr(server.origin().rfind(':') + 1) + "/x";
  EXPECT_NE(fetch(by_name).error, "");
}

TEST(Https, HttpsOnlyRefusesPlainAddressesAndRedirectsToThemWithoutAskingTheServer) {
  LocalServer plain({{"/installer", Route{.body = "MZ"}}});
  // The secure server answers "/go" with a 302 whose Location is the plain server's http address.
  LocalServer secure({{"/go",
                       Route{.status = 302, .reason = "Found", .headers = {{"Location", plain.url("/installer")}}}}},
                     LocalServer::Mode::Https, loopback_tls());
  HttpsOptions https_only = test_options();
  https_only.https_only = true;
  EXPECT_NE(fetch(secure.url("/go"), https_only).error, "");
  EXPECT_NE(fetch(plain.url("/installer"), https_only).error, "");
  // An empty log on the plain server shows that both refusals happened before anything was sent to
  // it.
  EXPECT_TRUE(plain.requests().empty());
  EXPECT_EQ(fetch(secure.url("/go")).body, "MZ");  // allowed when plain http is
}

TEST(Https, PeerThatAcceptsAndNeverAnswersTimesOut) {
  // Silent mode accepts connections and never answers, so only the one-second limits below end
  // each attempt.
  LocalServer silent({}, LocalServer::Mode::Silent);
  HttpsOptions quick = test_options();
  quick.connect_timeout_s = 1;
  quick.idle_timeout_s = 1;
  for (std::string scheme : {"http", "https"}) {
    // origin().find(':') finds the "://" after the scheme, so the same host and port are asked
    // once as http and once as https.
    std::string url = scheme + silent.origin().substr(silent.origin().find(':')) + "/x";
    EXPECT_NE(fetch(url, quick).error, "") << url;
  }
}

// A throw from the piece callback stops the transfer after the first piece, so pieces stays 1. The
// exception comes out with its own type rather than as an HttpsError, and so does one thrown from
// the head callback.
TEST(Https, FailureInsideACallbackStopsTheTransferAndIsRethrown) {
  LocalServer server({{"/x", Route{.body = random_bytes(200000)}}});
  int pieces = 0;
  EXPECT_THROW(get(
                   server.url("/x"), test_options(), [](const ResponseHead&) {},
                   [&](std::string_view) {
                     ++pieces;
                     throw std::runtime_error("disk full");
                   }),
               std::runtime_error);
  EXPECT_EQ(pieces, 1);
  EXPECT_THROW(get(
                   server.url("/x"), test_options(), [](const ResponseHead&) { throw std::logic_error("no"); },
                   [](std::string_view) {}),
               std::logic_error);
}

}  // namespace
}  // namespace torvelan::https
