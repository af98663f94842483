// The status bar: the status line on the left and the resting progress bar on the right.
#include "ui/app.hpp"
#include "ui/styles.hpp"
#include "ui/widgets.hpp"

namespace torvelan {

// Builds a 32-pixel strip across the bottom of root, with the progress bar at the right and the
// status line taking the rest of the width.
void RerOdovurIvIvovuApp::_build_status_bar() {
  const std::string bar = child_path(root, "status_bar");
  tk.call({"frame", bar, "-background", BG_DARK, "-height", 32});
  tk.call({"pack", bar, "-fill", "x", "-side", "bottom"});
  // Turning propagation off keeps the strip at its own 32-pixel height, whatever size its children
  // ask for.
  tk.call({"pack", "propagate", bar, 0});

  const std::string inner = child_path(bar, "inner");
  tk.call({"frame", inner, "-background", BG_DARK});
  tk.call({"pack", inner, "-fill", "both", "-expand", 1, "-padx", 16});

  progress = child_path(inner, "progress");
  // Indeterminate mode shows activity without a measured fraction, so callers never have to
  // compute a percentage.
  tk.call({"ttk::progressbar", progress, "-style", "Accent.Horizontal.TProgressbar", "-mode", "indeterminate",
           "-length", 120, "-orient", "horizontal"});
  tk.call({"pack", progress, "-side", "right", "-pady", 8});

  const std::string status_line = child_path(inner, "status");
  // The label follows status_var, so set_status changes the text without touching the widget.
  tk.call({"label", status_line, "-textvariable", status_var.name(), "-background", BG_DARK, "-foreground", "#94a3b8",
           "-font", font("Segoe UI", 9), "-anchor", "w"});
  tk.call({"pack", status_line, "-side", "left", "-fill", "x", "-expand", 1, "-pady", 8});
}

}  // namespace torvelan
