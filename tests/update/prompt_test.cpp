// The update offer, the progress window and the two endings of a download, in a real Tk window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/local_server.hpp"
#include "tests/support/recording_opener.hpp"
#include "tests/support/scripted_dialogs.hpp"
#include "tests/update/download_fixtures.hpp"
#include "tk/tk_poster.hpp"
#include "update/download.hpp"
#include "update/download_thread.hpp"
#include "update/installer_launch.hpp"
#include "update/offer.hpp"
#include "update/progress_window.hpp"

namespace torvelan::update {
namespace {

using test::LocalServer;
using test::Route;
using test::ShownDialog;

// The version is placed after "v" exactly as sent, surrounding spaces included, and the
// "Novedades" block appears only for non-empty notes; the download address never enters the text.
TEST(OfferText, ShowsTheVersionAsSentAndTheNotesOnlyWhenThereAreAny) {
  struct Case {
    UpdateInfo info;
    std::string text;
  } cases[] = {
      {{"1.0.7", "https://x/i.exe", ""},
       "Hay una nueva versión disponible: v1.0.7\n\n¿Deseas descargar e instalar la actualización ahora?"},
      {{" 1.0.7 ", "https://x/i.exe", "Arreglos\n- PDF"},
       "Hay una nueva versión disponible: v 1.0.7 \n\nNovedades:\nArreglos\n- PDF\n\n"
       "¿Deseas descargar e instalar la actualización ahora?"},
  };
  for (const auto& c : cases) EXPECT_EQ(offer_text(c.info), c.text);
}

// The scripted dialogs, telling the test when an outcome box has been shown and, for a child
// process, writing each box's kind, title and owner to log_path.
class WatchedDialogs : public test::ScriptedDialogs {
 public:
  std::function<void()> on_outcome;   // after a warning or an information box
  std::function<void()> on_question;  // after a question
  // When non-empty, each box appends three lines (kind, title, owner) to this file, so boxes shown
  // in a child process can be read back by the parent after the child exits.
  std::string log_path;

  // The base class records the box first, so shown_now finds it at the back of shown.
  void warning(const std::string& title, const std::string& text, const std::string& owner = "") override {
    ScriptedDialogs::warning(title, text, owner);
    shown_now(true);
  }
  void info(const std::string& title, const std::string& text, const std::string& owner = "") override {
    ScriptedDialogs::info(title, text, owner);
    shown_now(true);
  }
  // The answer comes from the scripted answers of the base class; the callback runs only after the
  // box is recorded, so a callback that ends the wait sees it in shown.
  bool ask_yes_no(const std::string& title, const std::string& text, const std::string& owner = "") override {
    bool yes = ScriptedDialogs::ask_yes_no(title, text, owner);
    shown_now(false);
    return yes;
  }

 private:
  // Must run after the base class has recorded the box, since it reads shown.back(); the file is
  // reopened in append mode on each call, so boxes accumulate in order.
  void shown_now(bool outcome) {
    const ShownDialog& box = shown.back();
    if (!log_path.empty())
      std::ofstream(log_path, std::ios::app) << box.kind << '\n' << box.title << '\n' << box.owner << '\n';
    const std::function<void()>& then = outcome ? on_outcome : on_question;
    if (then) then();
  }
};

// Members are built in declaration order: root needs tk, poster and dialogs, done needs tk, and
// settings needs temp and fixtures, so reordering these fields would hand a constructor an unbuilt
// object.
class UpdateWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting done ends the vwait in wait_for_outcome once a warning or information box has been
    // shown.
    dialogs.on_outcome = [this] { done.set("box"); };
  }

  // Runs the event loop until on_outcome or on_question says so.
  void wait_for_outcome() {
    // A fallback timer sets done to "gave up" after 120 seconds, so a test whose outcome never
    // comes fails on its checks instead of hanging in vwait.
    tk.call({"after", 120000, tk::Obj::list({"set", done.name(), "gave up"})});
    tk.call({"vwait", done.name()});
  }

  std::string get(const std::string& widget, const std::string& option) { return tk.call({widget, "cget", option}); }

  tk::Interp tk;
  tk::TkPoster poster;
  WatchedDialogs dialogs;
  RootWindow root{tk, poster, dialogs};
  tk::Var done = tk.variable("");
  test::TempDir temp;
  const test::InstallerFixtures& fixtures = test::InstallerFixtures::shared();
  UpdateSettings settings = fixtures.settings(temp.path());
};

TEST_F(UpdateWindow, DecliningTheOfferDoesNothingElse) {
  LocalServer server({{"/i.exe", Route{.body_file = fixtures.good}}}, LocalServer::Mode::Https, fixtures.tls());
  dialogs.answers = {"no"};
  prompt_and_install(root, {"1.0.7", server.url("/i.exe"), "Notas"}, settings);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // The expected text is built with an empty address, which matches only because the address does
  // not enter the offer text.
  EXPECT_EQ(dialogs.shown[0],
            (ShownDialog{"ask", "Actualización disponible", offer_text({"1.0.7", "", "Notas"}), "."}));
  EXPECT_EQ(tk.call({"winfo", "children", "."}), "");
  // Runs pending events, so a download queued by the prompt would have had its chance to reach the
  // server before requests() is checked.
  tk.call({"update"});
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateWindow, ProgressWindowIsModalAndShowsTheVersionAsSent) {
  LocalServer silent({}, LocalServer::Mode::Silent);
  // One-second limits make the silent server's failure arrive quickly.
  settings.installer_request.connect_timeout_s = settings.installer_request.idle_timeout_s = 1;
  dialogs.answers = {"yes"};
  // Swapping the leading "http" of the origin for "https" gives an address that passes the scheme
  // check, so the download really connects to the silent server and waits.
  prompt_and_install(root, {" 1.0.7 ", "https" + silent.origin().substr(4) + "/i.exe", ""}, settings);
  std::string win = ".update_progress";
  ASSERT_EQ(tk.call({"winfo", "exists", win}), "1");
  // Lets pending geometry requests be applied before wm geometry is read; only the "400x120" size
  // is compared, not the screen position.
  tk.call({"update", "idletasks"});
  EXPECT_EQ(tk.call({"winfo", "class", win}), "Toplevel");
  EXPECT_EQ(tk.call({"wm", "title", win}), "Descargando actualización...");
  EXPECT_EQ(tk.call({"wm", "geometry", win}).substr(0, 7), "400x120");
  EXPECT_EQ(tk.call({"wm", "resizable", win}), "0 0");
  // A local grab held by the progress window is what makes it modal.
  EXPECT_EQ(tk.call({"grab", "current"}), win);
  EXPECT_EQ(tk.call({"grab", "status", win}), "local");
  EXPECT_EQ(tk.call({"pack", "slaves", win}), win + ".caption " + win + ".bar " + win + ".pct");
  // The version keeps its spaces here too: " 1.0.7 " gives "v 1.0.7 ...".
  EXPECT_EQ(get(win + ".caption", "-text"), "Descargando Torvelan v 1.0.7 ...");
  EXPECT_EQ(get(win + ".caption", "-font"), "{Segoe UI} 10");
  EXPECT_EQ(tk.call({"dict", "get", tk.call({"pack", "info", win + ".caption"}), "-pady"}), "16 8");
  EXPECT_EQ(tk.call({"winfo", "class", win + ".bar"}), "TProgressbar");
  EXPECT_EQ(get(win + ".bar", "-length"), "340");
  EXPECT_EQ(get(win + ".bar", "-maximum"), "100");
  EXPECT_EQ(get(win + ".bar", "-mode"), "determinate");
  EXPECT_EQ(get(win + ".bar", "-orient"), "horizontal");
  EXPECT_EQ(get(win + ".bar", "-style"), "");
  EXPECT_EQ(tk.call({"dict", "get", tk.call({"pack", "info", win + ".bar"}), "-padx"}), "20");
  EXPECT_EQ(get(win + ".pct", "-text"), "0%");
  EXPECT_EQ(get(win + ".pct", "-font"), "{Segoe UI} 9");
  EXPECT_EQ(tk.call({"dict", "get", tk.call({"pack", "info", win + ".pct"}), "-pady"}), "4 0");

  // The silent server times out; the failure closes the window and warns, owned by the root window.
  wait_for_outcome();
  // The warning comes after the progress window is destroyed, and the root window stays alive as
  // the warning's owner.
  EXPECT_EQ(tk.call({"winfo", "exists", win}), "0");
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, "warning");
  EXPECT_EQ(dialogs.shown[1].title, "Error de actualización");
  EXPECT_EQ(dialogs.shown[1].owner, ".");
  EXPECT_TRUE(dialogs.shown[1].text.starts_with("No se pudo descargar la actualización:\n"));
  EXPECT_TRUE(dialogs.shown[1].text.ends_with("\n\nPuedes seguir usando la versión actual."));
  EXPECT_EQ(tk.call({"winfo", "exists", "."}), "1");
}

// Percent and kilobytes are truncated: 29000000 of 100000000 is 28.99% shown as 28, and 29000000 /
// 1024 = 28320.3 shown as 28320; 1023 of 1023 bytes is 100% but 0 KB on both sides.
TEST_F(UpdateWindow, ProgressShowsTruncatedPercentAndKilobytesUntilTheWindowCloses) {
  // The widgets are made by hand, so on_progress is tested without a download or a prompt.
  ProgressWindow win{".p", ".p.bar", ".p.pct"};
  tk.call({"toplevel", win.path});
  tk.call({"ttk::progressbar", win.bar, "-maximum", 100});
  tk.call({"label", win.pct_label, "-text", "0%"});
  struct Case {
    long long downloaded;
    std::string total;
    std::string label;
    double value;
  } cases[] = {{29000000, "100000000", "28%  (28320 / 97656 KB)", 28},
               {65536, "3000000", "2%  (64 / 2929 KB)", 2},
               {1023, "1023", "100%  (0 / 0 KB)", 100},
               // More than any machine integer holds, as a server may announce.
               {65536, "12345678901234567890", "0%  (64 / 12056327051986882 KB)", 0},
               {2048, "1000000000000000000000000000000", "0%  (2 / 976562500000000000000000000 KB)", 0}};
  for (const auto& c : cases) {
    // Totals go through DecimalInteger, so 12345678901234567890 / 1024 yields 12056327051986882 KB
    // without overflowing a machine integer.
    on_progress(tk, win, c.downloaded, *parse_decimal_integer(c.total));
    EXPECT_EQ(get(win.pct_label, "-text"), c.label);
    EXPECT_DOUBLE_EQ(std::stod(get(win.bar, "-value")), c.value);
  }
  tk.call({"destroy", win.path});
  // Once the window is destroyed, a late progress report must be ignored rather than throw.
  EXPECT_NO_THROW(on_progress(tk, win, 1, *parse_decimal_integer("2")));
}

// The warning box of a failed download, owned by the root window.
ShownDialog download_warning(const std::string& error) {
  return {"warning", "Error de actualización",
          "No se pudo descargar la actualización:\n" + error + "\n\nPuedes seguir usando la versión actual.", "."};
}

TEST_F(UpdateWindow, FailedDownloadWarnsWithTheReason) {
  dialogs.answers = {"yes"};
  // An http address is refused for its scheme, so the warning carries that reason and the progress
  // window is closed.
  prompt_and_install(root, {"1.0.7", "http://127.0.0.1:9/i.exe", ""}, settings);
  wait_for_outcome();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1], download_warning("La dirección de descarga no es https"));
  EXPECT_EQ(tk.call({"winfo", "exists", ".update_progress"}), "0");
}

// Success is the path a download returns: a failure that gives no description still warns and
// starts nothing.
TEST_F(UpdateWindow, AFailureWithoutADescriptionIsStillAFailure) {
  // A DownloadError with an empty message and a thrown value that is not an exception must both be
  // reported as "Error desconocido".
  const std::function<std::string()> failures[] = {[]() -> std::string { throw DownloadError(""); },
                                                   []() -> std::string { throw 17; }};
  // A launch with this opener would show its info box and keep running, so exactly one box proves
  // nothing was launched.
  settings.opener = temp.file("no-such-opener");  // a launch would show its box and run on
  for (const auto& fail : failures) {
    dialogs.shown.clear();
    ProgressWindow win = open_progress_window(tk, "1.0.7");
    ASSERT_TRUE(start_download_thread(root, {"1.0.7", "https://x/i.exe", ""}, win, settings,
                                      [&](const std::string&, const ProgressReport&, const UpdateSettings&) {
                                        return fail();
                                      }));
    wait_for_outcome();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], download_warning("Error desconocido"));
    EXPECT_EQ(tk.call({"winfo", "exists", win.path}), "0");
  }
}

// The progress window named here was never created, so the launch must cope with a window that no
// longer exists; the root window still existing afterwards shows the process was not ended.
TEST_F(UpdateWindow, InstallerThatCannotBeStartedLeavesTheProgramRunning) {
  ProgressWindow gone{".gone", ".gone.bar", ".gone.pct"};
  settings.opener = temp.file("no-such-opener");
  _launch_installer(root, fixtures.good, gone, settings);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], (ShownDialog{"info", "Actualización lista",
                                           "La descarga terminó. Se abrirá el instalador.\nTorvelan se cerrará para "
                                           "que la actualización se aplique.",
                                           "."}));
  EXPECT_EQ(tk.call({"winfo", "exists", "."}), "1");
}

// Settings come from a lookup in which only one name resolves, pointing the version check at the
// local service.
TEST_F(UpdateWindow, CheckInBackgroundOffersANewerVersionOnTheInterfaceThread) {
  LocalServer service(
      {{"/api/v1/version",
        Route{.body = R"({"latest_version":"1.0.7","download_url":"https://x/i.exe","release_notes":"N"})"}}});
  UpdateSettings from_service = read_settings([&](const char* name) -> const char* {
    // The static is set on the first call, which captures the service origin once.
    static const std::string base = service.origin();
    return std::string(name) == "VOVEDURO_DAV_IZU" ? base.c_str() : nullptr;
  });
  dialogs.answers = {"no"};
  std::thread::id asked_on;
  // Records the thread that asked, and ends the wait as the question is shown.
  dialogs.on_question = [&] {
    asked_on = std::this_thread::get_id();
    done.set("asked");
  };
  check_in_background(root, from_service);
  wait_for_outcome();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], (ShownDialog{"ask", "Actualización disponible", offer_text({"1.0.7", "", "N"}), "."}));
  // The check runs in the background, yet the question must be asked on the thread running the Tk
  // event loop.
  EXPECT_EQ(asked_on, std::this_thread::get_id());
}

// An accepted update ends the process, so each run happens in a child process of its own.
class AcceptedUpdate : public UpdateWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(AcceptedUpdate, DownloadsTellsStartsTheInstallerAndEndsWithStatusZero) {
  // The threadsafe style reruns the whole test body in the child, fixture and server included,
  // before reaching accept().
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process runs this body again from the start; it must write where the parent reads.
  constexpr const char* SHARED_FOLDER = "TORVELAN_TEST_ACCEPTED_UPDATE";
  const char* inherited = std::getenv(SHARED_FOLDER);
  // The parent uses its own temporary folder; the child finds the same folder through the
  // inherited variable, so both read and write the same files.
  const std::string folder = inherited ? inherited : temp.path();
  const std::string record = folder + "/opened", boxes = folder + "/boxes", downloads = folder + "/downloads";
  std::filesystem::create_directories(downloads);
  LocalServer server({{"/i.exe",
                       Route{.headers = {{"Content-Length", std::to_string(test::read_file(fixtures.good).size())}},
                             .body_file = fixtures.good}}},
                     LocalServer::Mode::Https, fixtures.tls());
  settings.temp_folder = downloads;
  settings.opener = test::recording_opener(folder, record);
  auto accept = [&] {
    dialogs.answers = {"yes"};
    dialogs.log_path = boxes;
    prompt_and_install(root, {"1.0.7", server.url("/i.exe"), ""}, settings);
    // With the parameter set, the progress window is destroyed before the event loop runs, as a
    // user closing it would; the download and launch must still finish.
    if (GetParam()) tk.call({"destroy", ".update_progress"});
    wait_for_outcome();
  };
  ::setenv(SHARED_FOLDER, folder.c_str(), 1);
  EXPECT_EXIT(accept(), ::testing::ExitedWithCode(0), "");
  ::unsetenv(SHARED_FOLDER);
  // The child showed the question, then the information box before launching, both owned by the
  // root window.
  EXPECT_EQ(test::read_file(boxes), "ask\nActualización disponible\n.\ninfo\nActualización lista\n.\n");
  // The recording opener writes the opened path; the last character is dropped before the path is
  // compared.
  std::string opened = test::wait_for_record(record);
  ASSERT_FALSE(opened.empty());
  opened.pop_back();
  // The installer is saved inside a folder whose name begins with torvelan_update_ under the
  // download folder.
  EXPECT_TRUE(opened.starts_with(downloads + "/torvelan_update_")) << opened;
  EXPECT_TRUE(opened.ends_with("/Zeravudi_Vedud.exe")) << opened;
  // The child signed its own copy of the fixture, so only the kind of file can be compared.
  std::string installer = test::read_file(opened);
  // "MZ" opens every Windows executable, and the size must reach the program's minimum for an
  // installer.
  EXPECT_TRUE(installer.starts_with("MZ"));
  EXPECT_GE(static_cast<long long>(installer.size()), MIN_EXE_SIZE);
}

// The progress window kept open, or closed by the user during the download.
INSTANTIATE_TEST_SUITE_P(ProgressWindowKeptOrClosed, AcceptedUpdate, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Names the two runs in test output after the parameter.
                           return std::string(info.param ? "ClosedByTheUser" : "KeptOpen");
                         });

}  // namespace
}  // namespace torvelan::update
