// The installer download against servers set up as common web servers are: connections kept open
// after a redirect, bodies sent chunked, HTTP/2 offered first.
#include <gtest/gtest.h>

#include "tests/support/local_server.hpp"
#include "tests/update/download_fixtures.hpp"
#include "update/download.hpp"

namespace torvelan::update {
namespace {

using test::LocalServer;
using test::Route;

struct Attempt {
  std::string path;                          // the installer, when the download succeeded
  std::string error;                         // what the user is told otherwise
  std::vector<std::string> reported_totals;  // of every progress report
};

class DownloadTransport : public ::testing::Test {
 protected:
  Attempt attempt(const std::string& url) {
    test::TempDir temp;
    settings.temp_folder = temp.path();
    Attempt out;
    try {
      out.path = _download_installer(
          url, [&](long long, const DecimalInteger& total) { out.reported_totals.push_back(total.digits); }, settings);
    } catch (const std::exception& e) {
      out.error = e.what();
    }
    return out;
  }

  const test::InstallerFixtures& fixtures = test::InstallerFixtures::shared();
  UpdateSettings settings = fixtures.settings("");
  std::string installer = test::read_file(fixtures.good);
};

// The installer address answers with a redirect to a download host, and neither closes its
// connection; with a time-out far shorter than the servers' keep-alive, a client that waits for
// the redirect's connection to close fails.
TEST_F(DownloadTransport, RedirectToTheDownloadHostIsFollowedAtOnce) {
  LocalServer download_host({{"/files/i.exe", Route{.headers = {{"Content-Length", std::to_string(installer.size())}},
                                                    .body_file = fixtures.good}}},
                            LocalServer::Mode::Https, fixtures.tls());
  LocalServer service(
      {{"/latest", Route{.status = 302,
                         .reason = "Found",
                         .headers = {{"Location", download_host.url("/files/i.exe")}, {"Content-Length", "0"}}}},
       {"/here", Route{.status = 301,
                       .reason = "Moved Permanently",
                       .headers = {{"Location", "/latest"}, {"Content-Type", "text/html"}, {"Content-Length", "19"}},
                       .body = "<html>moved</html>\n"}}},
      LocalServer::Mode::Https, fixtures.tls());
  settings.installer_request.idle_timeout_s = 3;
  for (std::string path : {"/latest", "/here"}) {
    Attempt out = attempt(service.url(path));
    EXPECT_EQ(out.error, "") << path;
    EXPECT_NE(out.path, "") << path;
    EXPECT_FALSE(out.reported_totals.empty()) << path;
    for (const auto& total : out.reported_totals) EXPECT_EQ(total, std::to_string(installer.size())) << path;
  }
}

// A chunked body's Content-Length is neither its size nor a reason to refuse it.
TEST_F(DownloadTransport, ChunkedInstallerHasNoSizeWhateverItsContentLength) {
  LocalServer server({{"/number", Route{.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Length", "1000"}},
                                        .body_file = fixtures.good}},
                      {"/word", Route{.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Length", "abc"}},
                                      .body_file = fixtures.good}}},
                     LocalServer::Mode::Https, fixtures.tls());
  for (std::string path : {"/number", "/word"}) {
    Attempt out = attempt(server.url(path));
    EXPECT_EQ(out.error, "") << path;
    EXPECT_NE(out.path, "") << path;
    EXPECT_TRUE(out.reported_totals.empty()) << path;
  }
}

// Over HTTP/2 such lengths are a protocol error before the download can read them.
TEST_F(DownloadTransport, ContentLengthRulesHoldAgainstAServerOfferingHttp2) {
  LocalServer server(
      {{"/negative", Route{.headers = {{"Content-Length", "-5"}}, .body_file = fixtures.good, .close = true}},
       {"/twenty-digits",
        Route{.headers = {{"Content-Length", "99999999999999999999"}}, .body_file = fixtures.good, .close = true}},
       {"/tail", Route{.headers = {{"Content-Length", "12 bytes"}}, .body_file = fixtures.good, .close = true}}},
      LocalServer::Mode::Http2, fixtures.tls());
  settings.installer_request.idle_timeout_s = 5;
  Attempt negative = attempt(server.url("/negative"));
  EXPECT_EQ(negative.error, "");
  EXPECT_TRUE(negative.reported_totals.empty());
  Attempt twenty = attempt(server.url("/twenty-digits"));
  EXPECT_EQ(twenty.error, "");
  EXPECT_FALSE(twenty.reported_totals.empty());
  for (const auto& total : twenty.reported_totals) EXPECT_EQ(total, "99999999999999999999");
  EXPECT_EQ(attempt(server.url("/tail")).error, "Content-Length no es un número entero: \"12 bytes\"");
}

}  // namespace
}  // namespace torvelan::update
