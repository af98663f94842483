// Tk's own message boxes on the real window, answered by a user who presses their buttons: a box
// asked for while another is up waits for it, and each gets its own answer, in the order asked.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_paths.hpp"
#include "tests/ui/private_display.hpp"
#include "tests/ui/real_boxes.hpp"
#include "tk/root_window.hpp"
#include "tk/tk_dialogs.hpp"
#include "tk/tk_poster.hpp"
#include "ui/app.hpp"
#include "ui/styles.hpp"
#include "update/offer.hpp"

namespace torvelan::test {
namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

const std::string& BOX = MESSAGE_BOX;

struct AnsweredBox {
  std::string title;
  std::string message;
  std::string button;
  bool operator==(const AnsweredBox&) const = default;
  friend void PrintTo(const AnsweredBox& box, std::ostream* out) {
    *out << box.title << " | " << box.message << " | " << box.button;
  }
};

// Watches for the box; presses "ok", or for a question the answer ("no" when none is given), once
// its condition holds.
struct Answer {
  std::function<bool()> when;
  std::string yes_or_no;
};

class BoxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    _configure_styles(tk);
    app = std::make_unique<RerOdovurIvIvovuApp>(tk, dialogs, poster, AppSetup{false, program.path()});
    poster.post(0, [this] { watch(); });
  }
  void TearDown() override { poster.close(); }

  // Presses every box once the time is up, so that a box nobody answers cannot hang the test.
  void watch() {
    poster.post(10, [this] { watch(); });
    if (Clock::now() > give_up && tk.call({"winfo", "exists", BOX}) == "1") {
      tk.call({BOX + "." + (tk.call({"winfo", "exists", BOX + ".no"}) == "1" ? "no" : "ok"), "invoke"});
    } else if (tk.call({"winfo", "exists", BOX}) == "1" && tk.call({"winfo", "ismapped", BOX}) == "1" &&
               tk.call({"winfo", "id", BOX}) != last_pressed && !answers.empty() && answers.front().when()) {
      last_pressed = tk.call({"winfo", "id", BOX});
      const bool question = tk.call({"winfo", "exists", BOX + ".yes"}) == "1";
      const std::string& answer = answers.front().yes_or_no;
      const std::string button = question ? (answer.empty() ? "no" : answer) : "ok";
      answered.push_back({tk.call({"wm", "title", BOX}), tk.call({BOX + ".msg", "cget", "-text"}), button});
      answers.pop_front();
      tk.call({BOX + "." + button, "invoke"});
    }
  }

  // Runs the window until every answer has been given and no box is left, or for 20 s at most.
  void run_until_answered() {
    while (Clock::now() < give_up && !(answers.empty() && tk.call({"winfo", "exists", BOX}) == "0")) {
      tk.call({"update"});
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(answers.empty()) << answers.size() << " answers never given";
  }

  TempDir program;
  tk::Interp tk;
  tk::TkPoster poster;
  tk::TkDialogs dialogs{tk};
  std::unique_ptr<RerOdovurIvIvovuApp> app;
  RootWindow root{tk, poster, dialogs};
  std::deque<Answer> answers;
  std::vector<AnsweredBox> answered;
  std::string last_pressed;
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
};

const update::UpdateInfo OFFER{"2.0.0", "http://descargas.invalid/Zeravudi_Vedud.exe", "x\0y"s};

TEST_F(BoxWindow, AnOfferArrivingWhileAnErrorBoxIsUpWaitsForIt) {
  bool offered = false;
  poster.post(0, [this] { tk.call({".content.bar.left.read", "invoke"}); });
  poster.post(200, [&] {
    offered = true;
    update::prompt_and_install(root, OFFER);
  });
  answers = {{[&] { return offered; }, ""}, {[] { return true; }, "no"}};
  run_until_answered();
  EXPECT_EQ(answered, (std::vector<AnsweredBox>{
                          {"Falta layout", "Selecciona un archivo de layout valido (.xlsx).", "ok"},
                          {"Actualización disponible", update::offer_text(OFFER), "no"},
                      }));
  EXPECT_NE(update::offer_text(OFFER).find("x\0y"s), std::string::npos);
}

TEST_F(BoxWindow, ACompletionArrivingWhileTheOfferWaitsLetsTheUserAnswerTheOffer) {
  bool completed = false;
  poster.post(0, [this] { update::prompt_and_install(root, OFFER); });
  poster.post(200, [&] {
    completed = true;
    app->_on_generate_complete("/tmp/salida.xlsx", 3, 1.5, 2.0, 0);
  });
  // Yes starts the download, whose address is refused at once: its failure box comes last.
  answers = {{[&] { return completed; }, "yes"}, {[] { return true; }, ""}, {[] { return true; }, ""}};
  run_until_answered();
  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(answered[0], (AnsweredBox{"Actualización disponible", update::offer_text(OFFER), "yes"}));
  EXPECT_EQ(answered[1].title, "Proceso completado");
  EXPECT_EQ(answered[2].title, "Error de actualización");
  EXPECT_EQ(answered[2].message.rfind("No se pudo descargar la actualización:\n", 0), 0u) << answered[2].message;
}

// The system's language as a program started under it sees it; the one before comes back at the end.
class SystemLocale {
 public:
  explicit SystemLocale(const std::string& locale) {
    for (const char* name : NAMES) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      setenv(name, locale.c_str(), 1);
    }
  }
  ~SystemLocale() {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
      if (saved_[i]) {
        setenv(NAMES[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(NAMES[i]);
      }
    }
  }
  SystemLocale(const SystemLocale&) = delete;
  SystemLocale& operator=(const SystemLocale&) = delete;

 private:
  static constexpr std::array<const char*, 3> NAMES{"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

// A user who reads each box and clicks, with the pointer, the button that reads the next answer.
class PointerUser {
 public:
  PointerUser(tk::Interp& tk, tk::TkPoster& poster) : tk_(tk), poster_(poster) { watch(); }

  std::deque<std::string> clicks;  // the buttons' texts, in the order of the boxes
  std::vector<BoxSeen> seen;

  // Runs the window until every answer has been given and no box is left, or for 20 s at most.
  void run_until_answered() {
    while (Clock::now() < give_up_ && !(clicks.empty() && !box_is_up(tk_))) {
      tk_.call({"update"});
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(clicks.empty()) << clicks.size() << " answers never given";
  }

 private:
  void watch() {
    poster_.post(10, [this] { watch(); });
    if (!box_is_up(tk_)) return;
    if (Clock::now() > give_up_ || (box_waits(tk_) && clicks.empty())) {
      close_box(tk_);
    } else if (box_waits(tk_)) {
      seen.push_back(box_seen(tk_));
      click_box_button(tk_, clicks.front());
      clicks.pop_front();
    }
  }

  tk::Interp& tk_;
  tk::TkPoster& poster_;
  const Clock::time_point give_up_ = Clock::now() + std::chrono::seconds(20);
};

TEST(SpanishBoxes, ButtonsReadSpanishWhateverTheSystemLanguageAndAnswerAsBefore) {
  const std::string message = "Selecciona un archivo de layout valido (.xlsx).";
  // One display for all: Tk keeps its connection after its interpreter has gone.
  const PrivateDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server of its own (/usr/bin/Xvfb, package xvfb)";
  for (const char* locale : {"C", "en_US.UTF-8"}) {
    SCOPED_TRACE(locale);
    const SystemLocale system(locale);
    tk::Interp tk;
    tk::TkPoster poster;
    tk::TkDialogs dialogs{tk};
    const RootWindow root{tk, poster, dialogs};
    tk.call({"update"});  // the main window on the screen before any box, as in the program
    PointerUser user(tk, poster);
    user.clicks = {"Aceptar", "Aceptar", "Aceptar", "Sí", "No"};
    dialogs.error("Falta layout", message);
    dialogs.warning("Archivo no valido", message);
    dialogs.info("Proceso completado", message);
    EXPECT_TRUE(dialogs.ask_yes_no("Pregunta", message));
    EXPECT_FALSE(dialogs.ask_yes_no("Pregunta", message));
    // No to the offer changes nothing; yes starts the download, whose address is refused at once.
    user.clicks = {"No", "Sí", "Aceptar"};
    update::prompt_and_install(root, OFFER);
    update::prompt_and_install(root, OFFER);
    user.run_until_answered();
    const std::vector<std::string> ok{"Aceptar"};
    const std::vector<std::string> yes_no{"Sí", "No"};
    ASSERT_EQ(user.seen.size(), 8u);
    EXPECT_EQ(std::vector<BoxSeen>(user.seen.begin(), user.seen.end() - 1),
              (std::vector<BoxSeen>{
                  {"Falta layout", message, ok},
                  {"Archivo no valido", message, ok},
                  {"Proceso completado", message, ok},
                  {"Pregunta", message, yes_no},
                  {"Pregunta", message, yes_no},
                  {"Actualización disponible", update::offer_text(OFFER), yes_no},
                  {"Actualización disponible", update::offer_text(OFFER), yes_no},
              }));
    EXPECT_EQ(user.seen.back().title, "Error de actualización");
    EXPECT_EQ(user.seen.back().buttons, ok);
    poster.close();
  }
}

}  // namespace
}  // namespace torvelan::test
