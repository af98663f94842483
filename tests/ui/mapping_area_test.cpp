// The mapping area as a user scrolls it: layouts far past the 840 rows an X11 window can hold,
// and a shorter read after scrolling down.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "tests/support/xlsx_packages.hpp"
#include "tests/ui/command_window.hpp"

namespace torvelan::test {
namespace {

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

TEST_F(MappingArea, SixteenThousandHeadingsReadAndScrollToTheLastRow) {
  std::vector<std::string> headings;
  for (int i = 1; i <= 16384; ++i) headings.push_back("Columna " + std::to_string(i));
  headings[99] = "Dos\nlineas";
  headings[16370] = std::string(3000, '\n').insert(0, "Muchas") + "lineas";  // shows only its first lines
  read(headings);

  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(app.status_var.get(), "Listo: 16384 columnas y 6 campos XML detectados");
  ASSERT_EQ(app.mapping_vars.size(), 16384u);
  EXPECT_EQ(rows_in_view().begin()->first, 1u);

  drag_thumb_to_bottom();
  EXPECT_EQ(tk.call_list({canvas(), "yview"}).at(1), "1.0");
  EXPECT_EQ(tk.call_list({scrollbar(), "get"}), tk.call_list({canvas(), "yview"}));
  auto shown = rows_in_view();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.rbegin()->first, 16384u);
  EXPECT_EQ(shown.rbegin()->second, "Columna 16384");
  // Every row's height, the tall ones included, adds up to the region: the last row ends with the view.
  EXPECT_EQ(bottom_of_row(16384), std::stoi(tk.call({"winfo", "height", canvas()})));

  // The last row takes what is typed into it, and its heading's variable holds it.
  type_into_row(16384, "E");
  EXPECT_EQ(app.mapping_vars.at("Columna 16384").get(), "E");

  wheel(-30);
  EXPECT_EQ(rows_in_view().count(16384), 0u);
  wheel(400);
  shown = rows_in_view();
  EXPECT_EQ(shown.rbegin()->first, 16384u);
  EXPECT_EQ(row_text(16384), "E");

  // A heading of thousands of lines shows its first 40: a taller row would pass the X11 window limit.
  const std::string tall = tk.call({"winfo", "parent", row_field(16371)});
  tk.call({"update"});
  const std::string shown_heading = tk.call({tall + ".heading", "cget", "-text"});
  EXPECT_EQ(std::count(shown_heading.begin(), shown_heading.end(), '\n'), 39);
  EXPECT_EQ(app.layout_columns[16370], headings[16370]);

  // The wheel alone goes all the way back up, through the tall row, to the header row.
  wheel(-40000);
  EXPECT_EQ(tk.call_list({canvas(), "yview"}).at(0), "0.0");
  EXPECT_EQ(rows_in_view().begin()->first, 1u);
  EXPECT_EQ(tk.call({"winfo", "ismapped", app.map_frame + ".header"}), "1");
}

TEST_F(MappingArea, AShorterReadShowsItsRowsFromAnyScrollPosition) {
  std::vector<std::string> long_layout;
  for (int i = 1; i <= 28; ++i) long_layout.push_back("Columna " + std::to_string(i));
  read(long_layout);
  wheel(8);
  ASSERT_GT(std::stod(tk.call({canvas(), "canvasy", 0})), 0.0);
  EXPECT_EQ(rows_in_view().count(1), 0u);

  read({"Nombre", "RFC", "Total"});
  EXPECT_EQ(app.status_var.get(), "Listo: 3 columnas y 6 campos XML detectados");
  EXPECT_EQ(rows_in_view(), (std::map<std::size_t, std::string>{{1, "Nombre"}, {2, "RFC"}, {3, "Total"}}));
  EXPECT_EQ(region(), (std::vector<std::string>{"0", "0", tk.call({"winfo", "width", app.map_frame}),
                                                tk.call({"winfo", "height", app.map_frame})}));
  EXPECT_EQ(tk.call({canvas(), "canvasy", 0}), "0.0");
  wheel(5);  // shorter than the view: the wheel leaves the rows where they are
  EXPECT_EQ(tk.call({canvas(), "canvasy", 0}), "0.0");
  EXPECT_EQ(rows_in_view().size(), 3u);
}

TEST_F(MappingArea, TypingStaysWithItsRowWhenTheWheelTakesItOutOfView) {
  std::vector<std::string> headings;
  for (int i = 1; i <= 200; ++i) headings.push_back("Columna " + std::to_string(i));
  read(headings);
  const std::string first = row_field(1);
  tk.call({"focus", "-force", first});
  tk.call({"update"});
  wheel(60);
  // The row's widget now shows another heading; it must no longer take the keys meant for row 1.
  EXPECT_NE(tk.call({"focus"}), first);
  for (const auto& field : row_fields()) EXPECT_EQ(tk.call({field, "get"}), "");
}

}  // namespace
}  // namespace torvelan::test
