// The mapping area as a user sees it: reads of a layout's headings, the wheel over the canvas, the
// scrollbar, and the rows whose whole height shows.
#pragma once

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/xlsx_packages.hpp"
#include "tests/ui/command_window.hpp"

namespace torvelan::test {

class MappingArea : public CommandWindow {
 public:
  std::string canvas() const { return app._map_canvas; }
  std::string scrollbar() const { return ".content.mapping_card.inner.scroll"; }

  // Staged part by part: a row of 16,384 headings would not fit on a command line.
  void read(const std::vector<std::string>& headings) {
    write_parts(dir.file("layout.xlsx"), minimal_parts("<row r=\"1\">" + heading_cells(headings) + "</row>"));
    app.layout_path_var.set(dir.file("layout.xlsx"));
    app.xml_folder_var.set(receipt_folder("xml", {receipt()}));
    press("Leer columnas y campos XML");
    tk.call({"update"});
  }
  // Wheel notches over the canvas as X11 reports them: buttons 4 (up) and 5 (down).
  void wheel(int notches) {
    tk.call({"event", "generate", canvas(), "<Enter>", "-x", 10, "-y", 10});
    for (int i = 0; i < std::abs(notches); ++i)
      tk.call({"event", "generate", canvas(), notches > 0 ? "<Button-5>" : "<Button-4>", "-x", 10, "-y", 10});
    tk.call({"update"});
  }
  // Drags the scrollbar's thumb from where it is to the bottom end of the scrollbar.
  void drag_thumb_to_bottom() {
    tk.call({"update"});
    const int height = std::stoi(tk.call({"winfo", "height", scrollbar()}));
    int grab = 0;
    for (int y = 0; y < height && grab == 0; ++y)
      if (tk.call({scrollbar(), "identify", 5, y}).find("thumb") != std::string::npos) grab = y;
    ASSERT_NE(grab, 0) << "no thumb on the scrollbar";
    tk.call({"event", "generate", scrollbar(), "<ButtonPress-1>", "-x", 5, "-y", grab, "-button", 1});
    for (int y = grab; y <= height + 20; y += 40)
      tk.call({"event", "generate", scrollbar(), "<B1-Motion>", "-x", 5, "-y", y, "-state", 256});
    tk.call({"event", "generate", scrollbar(), "<ButtonRelease-1>", "-x", 5, "-y", height + 20, "-button", 1});
    tk.call({"update"});
  }

  // The rows whose whole height shows inside the canvas, by number; each with its heading text.
  std::map<std::size_t, std::string> rows_in_view() {
    const int top = std::stoi(tk.call({"winfo", "rooty", canvas()}));
    const int bottom = top + std::stoi(tk.call({"winfo", "height", canvas()}));
    std::map<std::size_t, std::string> shown;
    for (const auto& field : row_fields()) {
      const std::string row = tk.call({"winfo", "parent", field});
      if (tk.call({"winfo", "ismapped", row}) != "1") continue;
      const int y = std::stoi(tk.call({"winfo", "rooty", row}));
      if (y < top || y + std::stoi(tk.call({"winfo", "height", row})) > bottom) continue;
      shown[std::stoul(tk.call({row + ".number", "cget", "-text"}))] = tk.call({row + ".heading", "cget", "-text"});
    }
    return shown;
  }
  // The lower edge of a shown row, in the canvas's own coordinates.
  int bottom_of_row(std::size_t number) {
    for (const auto& field : row_fields()) {
      const std::string row = tk.call({"winfo", "parent", field});
      if (tk.call({row + ".number", "cget", "-text"}) != std::to_string(number)) continue;
      return std::stoi(tk.call({"winfo", "rooty", row})) + std::stoi(tk.call({"winfo", "height", row})) -
             std::stoi(tk.call({"winfo", "rooty", canvas()}));
    }
    throw std::runtime_error("row " + std::to_string(number) + " is not shown");
  }
  std::vector<std::string> region() { return tk.call_list({canvas(), "cget", "-scrollregion"}); }
};

}  // namespace torvelan::test
