// Tk's own message box on the real window, read and pressed as a user does: its buttons' texts read
// through Tk, a button pressed with the pointer through the X server (xdotool's XTEST events).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_paths.hpp"
#include "tk/interp.hpp"

namespace torvelan::test {

// Every message box owned by the main window is this one Tk window.
inline const std::string MESSAGE_BOX = ".__tk__messagebox";

// True while the box is on the screen and takes the user's input: it grabs the pointer only once it
// shows, and a click before that would be cut off by the grab.
inline bool box_is_up(tk::Interp& tk) {
  return tk.call({"winfo", "exists", MESSAGE_BOX}) == "1" && tk.call({"winfo", "ismapped", MESSAGE_BOX}) == "1" &&
         tk.call({"grab", "current"}) == MESSAGE_BOX;
}

// A box clicked already carries a mark, which goes with it: the next box may show up at once, under
// the same X window even (Tk reuses them).
inline const std::string CLICKED_MARK = MESSAGE_BOX + ".clicked";

// True while a box is up that nobody has clicked yet.
inline bool box_waits(tk::Interp& tk) { return box_is_up(tk) && tk.call({"winfo", "exists", CLICKED_MARK}) == "0"; }

// What the user reads on the box, the texts of its buttons from left to right.
struct BoxSeen {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  bool operator==(const BoxSeen&) const = default;
  friend void PrintTo(const BoxSeen& box, std::ostream* out) {
    *out << box.title << " | " << box.message << " |";
    for (const std::string& button : box.buttons) *out << " [" << button << "]";
  }
};

// The buttons of the box, left to right.
inline std::vector<std::string> box_buttons(tk::Interp& tk) {
  std::vector<std::string> buttons;
  for (const std::string& child : tk.call_list({"winfo", "children", MESSAGE_BOX}))
    if (tk.call({"winfo", "class", child}) == "TButton") buttons.push_back(child);
  std::stable_sort(buttons.begin(), buttons.end(), [&tk](const std::string& a, const std::string& b) {
    return std::stoi(tk.call({"winfo", "rootx", a})) < std::stoi(tk.call({"winfo", "rootx", b}));
  });
  return buttons;
}

inline BoxSeen box_seen(tk::Interp& tk) {
  BoxSeen seen{tk.call({"wm", "title", MESSAGE_BOX}), tk.call({MESSAGE_BOX + ".msg", "cget", "-text"}), {}};
  for (const std::string& button : box_buttons(tk)) seen.buttons.push_back(tk.call({button, "cget", "-text"}));
  return seen;
}

// Moves the pointer to the middle of the box's button that reads text and clicks it, and marks the
// box clicked. False, with a failure, when the box has no such button or xdotool fails (a missing
// xdotool throws).
inline bool click_box_button(tk::Interp& tk, const std::string& text) {
  tk.call({"update", "idletasks"});  // the buttons at their place in a box that has just been mapped
  tk.call({"frame", CLICKED_MARK});
  for (const std::string& button : box_buttons(tk)) {
    if (tk.call({button, "cget", "-text"}) != text) continue;
    const int x = std::stoi(tk.call({"winfo", "rootx", button})) + std::stoi(tk.call({"winfo", "width", button})) / 2;
    const int y = std::stoi(tk.call({"winfo", "rooty", button})) + std::stoi(tk.call({"winfo", "height", button})) / 2;
    const CommandResult clicked = run_command({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y),
                                               "click", "1"});
    EXPECT_EQ(clicked.status, 0) << "xdotool failed: " << clicked.out;
    return clicked.status == 0;
  }
  ADD_FAILURE() << "the box has no button that reads " << text;
  return false;
}

// Presses whatever button the box shows first, without the pointer: for a box left up by a test that
// failed, so that it cannot hang.
inline void close_box(tk::Interp& tk) {
  const std::vector<std::string> buttons = box_buttons(tk);
  if (!buttons.empty()) tk.call({buttons.front(), "invoke"});
}

}  // namespace torvelan::test
