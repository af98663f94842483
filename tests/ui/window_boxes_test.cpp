// Tk's own message boxes on the real window, answered by a user who presses their buttons: a box
// asked for while another is up waits for it, and each gets its own answer, in the order asked.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_paths.hpp"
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

const std::string BOX = ".__tk__messagebox";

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

}  // namespace
}  // namespace torvelan::test
