/*
 * Tests _download_installer over HTTPS against a local server that presents test certificates. It
 * covers refused replies and addresses, time-outs, Content-Length handling, progress reports and
 * what each outcome leaves in the temporary folder. The Download fixture gives each test a fresh
 * TempDir and settings that trust the test roots, and tests with several cases swap in a TempDir
 * per case. attempt turns a thrown exception into the error text and records every progress call,
 * and what_is_left inspects the folder afterwards.
 */
#include "update/download.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/local_server.hpp"
#include "tests/update/download_fixtures.hpp"

namespace torvelan::update {
namespace {

using test::LocalServer;
using test::Route;

namespace fs = std::filesystem;

// What a download left in the temporary folder.
enum class Left { Nothing, EmptyFolder, File };

// Expects at most one entry in the temporary folder: a folder whose name starts with
// torvelan_update_, open to its owner only, holding at most the file Zeravudi_Vedud.exe. Returns
// Nothing for an empty temporary folder and EmptyFolder when that folder has no file. Otherwise it
// returns File and writes the file's path through file when one is given. EXPECT rather than
// ASSERT lets a wrong layout fail the test while still returning a value.
Left what_is_left(const std::string& temp_folder, std::string* file = nullptr) {
  std::vector<fs::path> folders{fs::directory_iterator(temp_folder), fs::directory_iterator()};
  if (folders.empty()) return Left::Nothing;
  EXPECT_EQ(folders.size(), 1u);
  EXPECT_TRUE(folders[0].filename().string().starts_with("torvelan_update_")) << folders[0];
  // Masking with fs::perms::all drops the set-id and sticky bits, so the permissions must be
  // exactly 0700.
  EXPECT_EQ(fs::status(folders[0]).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<fs::path> files{fs::directory_iterator(folders[0]), fs::directory_iterator()};
  if (files.empty()) return Left::EmptyFolder;
  EXPECT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "Zeravudi_Vedud.exe");
  if (file) *file = files[0].string();
  return Left::File;
}

struct Attempt {
  std::string path;                                        // the installer, when the download succeeded
  std::string error;                                       // what the user is told otherwise
  std::vector<std::pair<long long, std::string>> reports;  // downloaded, the digits of total
};

// Catching std::exception leaves path empty and error holding the message on failure. Each
// progress call checks that total is not negative and records the bytes done with the digits of
// total.
Attempt attempt(const std::string& url, const UpdateSettings& settings) {
  Attempt out;
  try {
    out.path = _download_installer(
        url,
        [&](long long done, const DecimalInteger& total) {
          EXPECT_FALSE(total.negative);
          out.reports.emplace_back(done, total.digits);
        },
        settings);
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

class Download : public ::testing::Test {
 protected:
  test::TempDir temp;
  const test::InstallerFixtures& fixtures = test::InstallerFixtures::shared();
  // Members are initialised in declaration order, so settings can read temp.path() and fixtures
  // only because it is declared after both.
  UpdateSettings settings = fixtures.settings(temp.path());
};

// Refusals before any body is written leave nothing behind: a 404, a JSON or HTML type, or a
// Content-Length that is not an integer. Refusals after the body arrived leave the download folder
// with its file removed. "/short" shows the size reported is the bytes received (1000), not the
// declared 2000000. 999999 bytes is too small while 1000000 passes the size check, so one million
// is the least size accepted. A body that does not start with "MZ", or an unsigned, tampered,
// foreign or untrusted image, all get the same not-an-installer text.
TEST_F(Download, RefusalsAndWhatTheyLeaveOnDisk) {
  const std::string not_an_installer = "El archivo descargado no es un ejecutable válido";
  struct Case {
    std::string path;
    Route route;
    std::string error;  // a prefix of the description; empty for "some description"
    Left left;
  } cases[] = {
      {"/missing", Route{.status = 404, .reason = "Not Found"}, "404 Not Found", Left::Nothing},
      {"/json", Route{.headers = {{"Content-Type", "application/json; charset=utf-8"}}, .body_file = fixtures.good},
       "El servidor no devolvió un archivo válido", Left::Nothing},
      {"/html", Route{.headers = {{"Content-Type", "text/html"}}, .body_file = fixtures.good},
       "El servidor no devolvió un archivo válido", Left::Nothing},
      {"/length-word", Route{.headers = {{"Content-Length", "mucho"}}, .body = "MZ"},
       "Content-Length no es un número entero: \"mucho\"", Left::Nothing},
      {"/length-tail", Route{.headers = {{"Content-Length", "12 bytes"}}, .body = "MZ"},
       "Content-Length no es un número entero: \"12 bytes\"", Left::Nothing},
      {"/length-negative-word", Route{.headers = {{"Content-Length", "-mucho"}}, .body = "MZ"},
       "Content-Length no es un número entero: \"-mucho\"", Left::Nothing},
      {"/empty", Route{}, "Archivo descargado demasiado pequeño (0 bytes)", Left::EmptyFolder},
      {"/short", Route{.body = "MZ" + std::string(998, 'x'), .declared_length = 2000000},
       "Archivo descargado demasiado pequeño (1000 bytes)", Left::EmptyFolder},
      {"/999999", Route{.body = "MZ" + std::string(999997, 'x')}, "Archivo descargado demasiado pequeño (999999 bytes)",
       Left::EmptyFolder},
      {"/1000000", Route{.body = "MZ" + std::string(999998, 'x')}, not_an_installer, Left::EmptyFolder},
      {"/not-mz", Route{.body = "ZM" + std::string(1100000, 'x')}, not_an_installer, Left::EmptyFolder},
      {"/unsigned", Route{.body_file = fixtures.unsigned_image}, not_an_installer, Left::EmptyFolder},
      {"/tampered", Route{.body_file = fixtures.tampered}, not_an_installer, Left::EmptyFolder},
      {"/other-publisher", Route{.body_file = fixtures.other_publisher}, not_an_installer, Left::EmptyFolder},
      {"/untrusted", Route{.body_file = fixtures.untrusted}, not_an_installer, Left::EmptyFolder},
  };
  std::map<std::string, Route> routes;
  // One server carries every route; only the temporary folder changes per case.
  for (const auto& c : cases) routes[c.path] = c.route;
  LocalServer server(routes, LocalServer::Mode::Https, fixtures.tls());
  for (const auto& c : cases) {
    // A fresh folder per case, so what_is_left sees this case's leftovers alone.
    test::TempDir case_temp;
    settings.temp_folder = case_temp.path();
    Attempt out = attempt(server.url(c.path), settings);
    EXPECT_EQ(out.path, "") << c.path;
    EXPECT_NE(out.error, "") << c.path;
    EXPECT_TRUE(out.error.starts_with(c.error)) << c.path << ": " << out.error;
    EXPECT_EQ(what_is_left(case_temp.path()), c.left) << c.path;
  }
}

// Plain http, an https redirect to http, ftp, a bare file name and an empty address are all
// refused with nothing on disk. The plain server must see no request, so the redirect is refused
// rather than followed.
TEST_F(Download, AddressesThatAreNotHttpsAreRefusedBeforeAnyRequest) {
  LocalServer plain({{"/i.exe", Route{.body_file = fixtures.good}}});
  LocalServer secure({{"/to-plain",
                       Route{.status = 302, .reason = "Found", .headers = {{"Location", plain.url("/i.exe")}}}}},
                     LocalServer::Mode::Https, fixtures.tls());
  for (const std::string& url : {plain.url("/i.exe"), secure.url("/to-plain"), std::string("ftp://127.0.0.1/i.exe"),
                                 std::string("Zeravudi_Vedud.exe"), std::string("")}) {
    Attempt out = attempt(url, settings);
    EXPECT_NE(out.error, "") << url;
    EXPECT_EQ(what_is_left(temp.path()), Left::Nothing) << url;
  }
  EXPECT_TRUE(plain.requests().empty());
}

// The user reads why the address cannot be sent; "no es https" only where the scheme is another.
TEST_F(Download, ARefusedAddressSaysWhy) {
  // For each malformed https address (a space, a non-ASCII byte, a stray percent, a port above
  // 65535, a zone index, no host), the reason https::get itself throws must reach the user
  // unchanged.
  LocalServer server({{"/i.exe", Route{.body_file = fixtures.good}}}, LocalServer::Mode::Https, fixtures.tls());
  const std::string not_https = "La dirección de descarga no es https";
  for (const std::string& url : {server.url("/a b.exe"), server.url("/\xc3\xb1.exe"), server.url("/100%.exe"),
                                 std::string("https://127.0.0.1:99999/i.exe"),
                                 std::string("https://[fe80::1%eth0]/i.exe"), std::string("HTTPS://")}) {
    std::string reason;
    try {
      https::get(url, settings.installer_request, {}, {});
    } catch (const https::HttpsError& e) {
      reason = e.what();
    }
    ASSERT_TRUE(reason.starts_with("URL rejected: ")) << url << ": " << reason;
    EXPECT_EQ(attempt(url, settings).error, reason) << url;
  }
  // "http" plus the address without its first five characters turns the https address into an http
  // one. These addresses have another scheme or none ("httpsx" shows the scheme is matched whole),
  // and all get the fixed not-https text.
  for (const std::string& url : {"http" + server.url("/a b.exe").substr(5), std::string("ftp://127.0.0.1/i.exe"),
                                 std::string("httpsx://127.0.0.1/i.exe"), std::string("Zeravudi_Vedud.exe")})
    EXPECT_EQ(attempt(url, settings).error, not_https) << url;
  // No address in either loop reached the server or created a folder.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(what_is_left(temp.path()), Left::Nothing);
}

TEST_F(Download, SilentServerTimesOutAndLeavesNothing) {
  LocalServer silent({}, LocalServer::Mode::Silent);
  settings.installer_request.connect_timeout_s = settings.installer_request.idle_timeout_s = 1;
  // The silent origin starts with "http", so dropping four characters and prepending "https" makes
  // an https address. With one-second time-outs the attempt fails quickly, and nothing is left
  // since no body came.
  Attempt out = attempt("https" + silent.origin().substr(4) + "/i.exe", settings);
  EXPECT_NE(out.error, "");
  EXPECT_EQ(what_is_left(temp.path()), Left::Nothing);
}

// A Content-Length padded with spaces and carrying a plus sign still counts. The kept file must
// equal the body byte for byte and the User-Agent must be "Torvelan/1.0.6". Progress must rise
// strictly, by at most 65536 bytes per report, with every total equal to the body's size and the
// last report at the full size.
TEST_F(Download, SignedInstallerIsKeptAndProgressIsReportedPerPiece) {
  std::string body = test::read_file(fixtures.good);
  LocalServer server({{"/i.exe", Route{.headers = {{"Content-Type", "application/octet-stream"},
                                                   {"Content-Length", " +" + std::to_string(body.size()) + " "}},
                                       .body_file = fixtures.good}}},
                     LocalServer::Mode::Https, fixtures.tls());
  // The scheme is compared without regard to case.
  Attempt out = attempt("HTTPS" + server.url("/i.exe").substr(5), settings);
  ASSERT_EQ(out.error, "");
  std::string kept;
  ASSERT_EQ(what_is_left(temp.path(), &kept), Left::File);
  EXPECT_EQ(out.path, kept);
  // EXPECT_TRUE on == keeps gtest from printing two megabyte-sized bodies when they differ.
  EXPECT_TRUE(test::read_file(kept) == body);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ((std::map<std::string, std::string>(requests[0].headers.begin(), requests[0].headers.end())["User-Agent"]),
            "Torvelan/1.0.6");

  ASSERT_FALSE(out.reports.empty());
  long long previous = 0;
  for (auto [done, total] : out.reports) {
    EXPECT_EQ(total, std::to_string(body.size()));
    EXPECT_GT(done, previous);
    EXPECT_LE(done - previous, 65536);
    previous = done;
  }
  EXPECT_EQ(previous, static_cast<long long>(body.size()));
}

// Any decimal integer is the expected size, however large; one at or below 0 is no size at all.
TEST_F(Download, ContentLengthIsReadAsADecimalIntegerAndOnlyAPositiveOneIsReported) {
  // A length that cannot end the body is served with the connection closed after it, so the close
  // ends the body. That covers negative, -0, and lengths larger than the body. The download still
  // succeeds and keeps the file. Totals are reported only for positive lengths, as digits without
  // sign or leading zeros: "+000123…" reports "123456789012345678901234567890". The exact length
  // keeps the connection open, so the download must stop at the declared length rather than
  // waiting out the five-second idle time-out.
  const std::string size = std::to_string(test::read_file(fixtures.good).size());
  struct Case {
    std::string path, length;
    bool close;                  // the only end of a body whose length cannot be read
    std::string reported_total;  // empty: nothing reported
  } cases[] = {
      {"/negative", "-5", true, ""},
      {"/negative-zero", " -0 ", true, ""},
      {"/twenty-digits", "99999999999999999999", true, "99999999999999999999"},
      {"/thirty-digits", "+000123456789012345678901234567890", true, "123456789012345678901234567890"},
      {"/exact-kept-open", " +" + size + " ", false, size},
  };
  std::map<std::string, Route> routes;
  for (const auto& c : cases)
    routes[c.path] = Route{.headers = {{"Content-Length", c.length}}, .body_file = fixtures.good, .close = c.close};
  LocalServer server(routes, LocalServer::Mode::Https, fixtures.tls());
  // A connection left open after a whole body is not waited for.
  settings.installer_request.idle_timeout_s = 5;
  for (const auto& c : cases) {
    test::TempDir case_temp;
    settings.temp_folder = case_temp.path();
    Attempt out = attempt(server.url(c.path), settings);
    EXPECT_EQ(out.error, "") << c.path;
    EXPECT_EQ(what_is_left(case_temp.path()), Left::File) << c.path;
    EXPECT_EQ(out.reports.empty(), c.reported_total.empty()) << c.path;
    // Every report of a case carries the same total.
    for (const auto& report : out.reports) EXPECT_EQ(report.second, c.reported_total) << c.path;
  }
}

TEST_F(Download, IdleTimerRestartsOnEveryByteAlsoInsideAHeaderLine) {
  // Five seconds of one byte a second against an idle time-out of two.
  LocalServer server({{"/i.exe", Route{.body_file = fixtures.good, .trickled_header = "A:1\r\n"}}},
                     LocalServer::Mode::Https, fixtures.tls());
  settings.installer_request.idle_timeout_s = 2;
  Attempt out = attempt(server.url("/i.exe"), settings);
  EXPECT_EQ(out.error, "");
  EXPECT_EQ(what_is_left(temp.path()), Left::File);
}

// Without Content-Length no progress is reported at all. A missing type and
// application/octet-stream both pass, and the uppercase APPLICATION/JSON passes as well, unlike
// the lowercase JSON type refused above.
TEST_F(Download, WithoutALengthNothingIsReportedAndAbsentTypeOrOctetStreamPass) {
  LocalServer server({{"/bare", Route{.body_file = fixtures.good}},
                      {"/octet",
                       Route{.headers = {{"Content-Type", "application/octet-stream"}}, .body_file = fixtures.good}},
                      {"/upper", Route{.headers = {{"Content-Type", "APPLICATION/JSON"}}, .body_file = fixtures.good}}},
                     LocalServer::Mode::Https, fixtures.tls());
  for (std::string path : {"/bare", "/octet", "/upper"}) {
    test::TempDir case_temp;
    settings.temp_folder = case_temp.path();
    Attempt out = attempt(server.url(path), settings);
    EXPECT_EQ(out.error, "") << path;
    EXPECT_TRUE(out.reports.empty()) << path;
    EXPECT_EQ(what_is_left(case_temp.path()), Left::File) << path;
  }
}

}  // namespace
}  // namespace torvelan::update
