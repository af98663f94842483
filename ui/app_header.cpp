// The dark window header with the program's title and subtitle.
#include "ui/app.hpp"
#include "ui/styles.hpp"
#include "ui/widgets.hpp"

namespace torvelan {

// Builds a dark strip across the top of the root window, with a left-aligned column holding the
// title above the subtitle.
void RerOdovurIvIvovuApp::_build_header() {
  const std::string header = child_path(root, "header");
  tk.call({"frame", header, "-background", BG_DARK, "-height", 82});
  tk.call({"pack", header, "-fill", "x"});
  // The header keeps its 82 pixels whatever its labels ask for.
  tk.call({"pack", "propagate", header, 0});

  const std::string inner = child_path(header, "inner");
  tk.call({"frame", inner, "-background", BG_DARK});
  // The inner frame fills the header and adds 20 pixels on each side, so the labels never touch
  // the window edges.
  tk.call({"pack", inner, "-fill", "both", "-expand", 1, "-padx", 20});

  const std::string title_frame = child_path(inner, "title_frame");
  tk.call({"frame", title_frame, "-background", BG_DARK});
  // Filling vertically with 12 pixels of pad above and below keeps the title column inside the
  // fixed 82-pixel height.
  tk.call({"pack", title_frame, "-side", "left", "-fill", "y", "-pady", 12});

  const std::string title = child_path(title_frame, "title");
  tk.call({"label", title, "-text", "📄  Torvelan", "-background", BG_DARK, "-foreground", TEXT_LIGHT, "-font",
           font("Segoe UI Semibold", 16)});
  // Each label anchors west, so both lines start at the same left edge.
  tk.call({"pack", title, "-anchor", "w"});

  const std::string subtitle = child_path(title_frame, "subtitle");
  tk.call({"label", subtitle, "-text", "Motor masivo de extracción CFDI/XML a layouts Excel personalizados",
           "-background", BG_DARK, "-foreground", "#94a3b8", "-font", font("Segoe UI", 9)});
  tk.call({"pack", subtitle, "-anchor", "w"});
}

}  // namespace torvelan
