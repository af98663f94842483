// The window at every size it may take, as the X server draws it: the status bar whole at the
// bottom edge, no action button cut, and the progress bar as thin as its style says.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/ui/private_display.hpp"
#include "tests/ui/window_fixture.hpp"
#include "tests/ui/window_pixels.hpp"

namespace torvelan::test {
namespace {

// Reads an integer result; stoi throws if the result is not a number.
int number(Window& window, const tk::Words& words) { return std::stoi(window.call(words)); }

// Checks five sizes from the minimum up. At each one the status bar is mapped, 32 pixels tall and
// flush with the bottom edge, and the status label gets at least its requested width. Every action
// button is mapped at its requested width and ends at least 16 pixels inside the window's right
// edge. The mapping canvas keeps more than one pixel of height.
TEST(WindowSizes, TheStatusBarAndEveryActionButtonShowWholeFromTheMinimumUp) {
  Window window;
  const std::string buttons[] = {".content.bar.left.read", ".content.bar.left.autofill", ".content.bar.left.generate",
                                 ".content.bar.right.save_template", ".content.bar.right.load_template"};
  for (const char* size : {"900x600", "900x760", "1000x700", "1260x820", "1600x1000"}) {
    SCOPED_TRACE(size);
    window.call({"wm", "geometry", ".", size});
    window.call({"update"});
    const int width = number(window, {"winfo", "width", "."});
    const int height = number(window, {"winfo", "height", "."});
    // Stops this size if the window manager did not grant it exactly, since every later check
    // assumes it.
    ASSERT_EQ(std::to_string(width) + "x" + std::to_string(height), size);

    for (const char* part : {".status_bar", ".status_bar.inner.status", ".status_bar.inner.progress"})
      EXPECT_EQ(window.call({"winfo", "ismapped", part}), "1") << part;
    EXPECT_EQ(number(window, {"winfo", "height", ".status_bar"}), 32);
    // The bar's top plus its 32 rows must land on the window's height, so no row is cut off.
    EXPECT_EQ(number(window, {"winfo", "y", ".status_bar"}) + 32, height);
    EXPECT_GE(number(window, {"winfo", "width", ".status_bar.inner.status"}),
              number(window, {"winfo", "reqwidth", ".status_bar.inner.status"}));

    const int left = number(window, {"winfo", "rootx", "."});
    for (const std::string& button : buttons) {
      SCOPED_TRACE(button);
      EXPECT_EQ(window.call({"winfo", "ismapped", button}), "1");
      EXPECT_EQ(window.call({"winfo", "width", button}), window.call({"winfo", "reqwidth", button}));
      // Both sides are in screen coordinates, so the button's right edge is measured against the
      // window's own right edge less 16.
      EXPECT_LE(number(window, {"winfo", "rootx", button}) + number(window, {"winfo", "width", button}),
                left + width - 16);
    }
    EXPECT_GT(number(window, {"winfo", "height", window.app->_map_canvas}), 1);
  }
}

// Needs an X server of its own, so the pixels read back come from this window alone.
TEST(WindowSizes, TheProgressBarIsFourPixelsOfAccentOnItsTrough) {
  const PrivateDisplay display;
  ASSERT_FALSE(display.name().empty()) << "no X server of its own (/usr/bin/Xvfb, package xvfb)";
  Window window;
  const std::string& progress = window.app->progress;
  for (const char* mode : {"indeterminate", "determinate"}) {
    SCOPED_TRACE(mode);
    // Indeterminate runs at value 0; determinate runs at 50 of 100, so half the bar should be
    // filled. mode[0] tells the two modes apart.
    window.call({progress, "configure", "-mode", mode, "-maximum", 100, "-value", mode[0] == 'i' ? 0 : 50});
    window.call({"update"});
    // Captures the status bar's inner window, whose coordinates match those winfo x gives for its
    // child, the progress bar.
    const WindowPixels bar_area(window.call({"winfo", "id", ".status_bar.inner"}));
    const int x0 = number(window, {"winfo", "x", progress});
    const int length = number(window, {"winfo", "width", progress});
    ASSERT_EQ(length, 120);

    // The rows of the status bar where anything but the bar's own dark background is drawn.
    std::set<int> drawn_rows;
    std::set<std::string> colours;
    for (int y = 0; y < bar_area.height; ++y)
      for (int x = x0; x < x0 + length; ++x)
        if (bar_area.at(x, y) != BG_DARK) {
          drawn_rows.insert(y);
          colours.insert(bar_area.at(x, y));
        }
    // Exactly four drawn rows, spanning 3, means four adjacent rows of bar.
    ASSERT_EQ(drawn_rows.size(), 4u);
    EXPECT_EQ(*drawn_rows.rbegin() - *drawn_rows.begin(), 3);
    EXPECT_EQ(colours, (std::set<std::string>{ACCENT, BORDER}));
    if (mode[0] == 'd') {
      // With value 50 the fill ends near the middle, at x0+60. Sampling two pixels either side,
      // x0+58 must be accent and x0+62 trough.
      const int middle = *drawn_rows.begin() + 1;
      EXPECT_EQ(bar_area.at(x0 + 1, middle), ACCENT);
      EXPECT_EQ(bar_area.at(x0 + length / 2 - 2, middle), ACCENT);
      EXPECT_EQ(bar_area.at(x0 + length / 2 + 2, middle), BORDER);
      EXPECT_EQ(bar_area.at(x0 + length - 1, middle), BORDER);
    }
  }
}

}  // namespace
}  // namespace torvelan::test
