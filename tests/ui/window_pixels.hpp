// What the X server shows of a window: its pixels, read back over a connection of the test's own.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvelan::test {

class WindowPixels {
 public:
  // window_id: the X window id as Tk's winfo id gives it.
  explicit WindowPixels(const std::string& window_id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) throw std::runtime_error("no X display to read the window from");
    const ::Window window = std::stoul(window_id, nullptr, 0);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
      XCloseDisplay(display);
      throw std::runtime_error("the X server gave no image of window " + window_id);
    }
    width = attributes.width;
    height = attributes.height;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) colours_.push_back(colour_of(XGetPixel(image, x, y)));
    XDestroyImage(image);
    XCloseDisplay(display);
  }

  // "#rrggbb" of the pixel at (x, y); a 24-bit TrueColor screen, as the tests' virtual display has.
  const std::string& at(int x, int y) const {
    return colours_.at(static_cast<std::size_t>(static_cast<long>(y) * width + x));
  }

  int width = 0;
  int height = 0;

 private:
  static std::string colour_of(unsigned long pixel) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06lx", pixel & 0xffffff);
    return text;
  }
  std::vector<std::string> colours_;
};

}  // namespace torvelan::test
