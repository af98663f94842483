// The mapping area as a user scrolls it: layouts far past the 840 rows an X11 window can hold,
// and a shorter read after scrolling down.
#include <algorithm>
#include <map>

#include "tests/ui/mapping_area.hpp"

namespace torvelan::test {
namespace {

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

TEST_F(MappingArea, ANewReadShowsItsRowsFromTheFirstWhereverTheOldOnesWere) {
  const struct { int before, after; } reads[] = {{200, 200}, {200, 600}, {600, 40}};
  for (const auto& again : reads) {
    SCOPED_TRACE(std::to_string(again.before) + " then " + std::to_string(again.after));
    std::vector<std::string> headings;
    for (int i = 1; i <= again.before; ++i) headings.push_back("Columna " + std::to_string(i));
    read(headings);
    wheel(60);
    ASSERT_EQ(rows_in_view().count(1), 0u);
    headings.resize(static_cast<std::size_t>(again.after), "Otra");
    read(headings);
    EXPECT_EQ(tk.call({canvas(), "canvasy", 0}), "0.0");
    EXPECT_EQ(tk.call_list({scrollbar(), "get"}).at(0), "0.0");
    EXPECT_EQ(rows_in_view().begin()->first, 1u);
    EXPECT_EQ(tk.call({"winfo", "ismapped", app.map_frame + ".header"}), "1");
  }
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
