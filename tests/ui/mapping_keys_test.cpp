// The mapping rows under a clerk's keyboard and wheel, through the X server: Tab and Shift-Tab walk
// the headings in order with the view following, Page Up and Page Down scroll, and the wheel over a
// field scrolls the area and changes no field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/mapping_area.hpp"
#include "tests/ui/private_display.hpp"
#include "tests/ui/xdotool.hpp"

namespace torvelan::test {
namespace {

// Made before the window, so that the window opens on it.
struct OwnDisplay {
  PrivateDisplay display;
};

class RowKeys : public OwnDisplay, public MappingArea {
 public:
  void SetUp() override {
    ASSERT_FALSE(display.name().empty()) << "no X server of its own (/usr/bin/Xvfb, package xvfb)";
    MappingArea::SetUp();
  }

  void read_columns(int count) {
    std::vector<std::string> headings;
    for (int i = 1; i <= count; ++i) headings.push_back("Columna " + std::to_string(i));
    read(headings);
  }
  // xdotool's words, then the window handles what they caused.
  void input(const std::vector<std::string>& words) {
    ASSERT_EQ(xdotool(words), 0) << "xdotool failed (package xdotool)";
    tk.call({"update"});
  }
  void key(const std::string& keys) { input({"key", "--clearmodifiers", keys}); }
  // Wheel notches where the pointer is: down when positive, as X11 reports them (buttons 5 and 4).
  void turn_wheel(int notches) {
    input({"click", "--repeat", std::to_string(std::abs(notches)), "--delay", "10", notches > 0 ? "5" : "4"});
  }
  // The pointer onto widget, x pixels from its left edge and halfway down.
  void point_at(const std::string& widget, int x) {
    tk.call({"update"});
    input({"mousemove", std::to_string(std::stoi(tk.call({"winfo", "rootx", widget})) + x),
           std::to_string(std::stoi(tk.call({"winfo", "rooty", widget})) +
                          std::stoi(tk.call({"winfo", "height", widget})) / 2)});
  }
  // Scrolls until the row shows whole, then clicks into the text of its field.
  void click_into(std::size_t row) {
    const std::string field = row_field(row);
    for (auto shown = rows_in_view(); shown.count(row) == 0; shown = rows_in_view()) {
      ASSERT_FALSE(shown.empty()) << "no row shows whole";
      app._on_mousewheel(shown.begin()->first > row ? 120 : -120);
      tk.call({"update"});
    }
    point_at(field, 20);
    input({"click", "1"});
    ASSERT_EQ(focused_row(), row);
  }
  // The number of the row whose field has the keyboard focus; 0 when no field has it.
  std::size_t focused_row() {
    const std::string focus = tk.call({"focus"});
    if (focus.empty() || tk.call({"winfo", "class", focus}) != "TCombobox") return 0;
    return std::stoul(tk.call({tk.call({"winfo", "parent", focus}) + ".number", "cget", "-text"}));
  }
  // Every heading whose row holds text.
  std::map<std::string, std::string> filled() {
    std::map<std::string, std::string> texts;
    for (const auto& [heading, var] : app.mapping_vars)
      if (!var.get().empty()) texts[heading] = var.get();
    return texts;
  }
  // The row's upper edge, in the canvas's own coordinates.
  int top_of_row(std::size_t row) {
    const std::string frame = tk.call({"winfo", "parent", row_field(row)});
    return std::stoi(tk.call({"winfo", "rooty", frame})) - std::stoi(tk.call({"winfo", "rooty", canvas()}));
  }
  double view_top() { return std::stod(tk.call({canvas(), "canvasy", 0})); }
  std::string popdown(std::size_t row) { return row_field(row) + ".popdown"; }
};

// Each Tab goes one heading on, in view, wherever the pool of row widgets stands; keys land there.
TEST_F(RowKeys, TabWalksTheHeadingsInOrderAndTheViewFollows) {
  const struct {
    int headings;
    std::size_t from, to;
    const char* keys;
  } walks[] = {
      {30, 1, 30, "Tab"},      // rows 28 to 30 lie beyond the widgets' own order
      {600, 471, 500, "Tab"},  // past the screenful of widgets the pool holds
      {600, 470, 440, "shift+Tab"},
  };
  for (const auto& walk : walks) {
    SCOPED_TRACE(std::to_string(walk.headings) + " headings from row " + std::to_string(walk.from));
    read_columns(walk.headings);
    click_into(walk.from);
    const int step = walk.to > walk.from ? 1 : -1;
    for (std::size_t row = walk.from + step; row != walk.to + step; row += step) {
      const double top = view_top();
      key(walk.keys);
      ASSERT_EQ(focused_row(), row);
      ASSERT_EQ(rows_in_view().count(row), 1u) << "row " << row << " is out of view";
      // The view moves no further than brings the row in.
      if (view_top() != top && step > 0) {
        EXPECT_EQ(bottom_of_row(row), std::stoi(tk.call({"winfo", "height", canvas()})));
      } else if (view_top() != top) {
        EXPECT_EQ(top_of_row(row), 0);
      }
    }
    key("7");
    EXPECT_EQ(filled(), (std::map<std::string, std::string>{{"Columna " + std::to_string(walk.to), "7"}}));
  }
}

// Past the last row the focus goes on outside the area as Tk takes it, and comes back the same way.
TEST_F(RowKeys, TabLeavesAfterTheLastRowAndBeforeTheFirst) {
  read_columns(30);
  const std::string first_entry = ".content.top_row.input_card.row1.entry_layout";
  const std::string last_button = ".content.bar.right.load_template";
  click_into(30);
  key("Tab");
  EXPECT_EQ(tk.call({"focus"}), first_entry);
  key("shift+Tab");
  EXPECT_EQ(focused_row(), 30u);

  click_into(1);
  key("shift+Tab");
  EXPECT_EQ(tk.call({"focus"}), last_button);
  key("Tab");
  EXPECT_EQ(focused_row(), 1u);
  EXPECT_EQ(rows_in_view().count(1), 1u);
  EXPECT_TRUE(filled().empty());
}

// A row the wheel took out of view left the focus to the area; Tab takes it to a row in view again.
TEST_F(RowKeys, AfterTheWheelTookTheFocusedRowAwayTabGoesOnInView) {
  read_columns(600);
  const struct {
    const char* keys;
    bool first;  // the first row in view, else the last
  } keys[] = {{"Tab", true}, {"shift+Tab", false}};
  for (const auto& press : keys) {
    SCOPED_TRACE(press.keys);
    click_into(1);
    turn_wheel(40);
    ASSERT_EQ(focused_row(), 0u);
    const auto shown = rows_in_view();
    key(press.keys);
    const std::size_t row = press.first ? shown.begin()->first : shown.rbegin()->first;
    EXPECT_EQ(focused_row(), row);
    key("7");
    EXPECT_EQ(filled(), (std::map<std::string, std::string>{{"Columna " + std::to_string(row), "7"}}));
    app.mapping_vars.at("Columna " + std::to_string(row)).set("");
    turn_wheel(-40);
  }
}

// Tab in an open list takes the highlighted choice and goes on in heading order, as Shift-Tab goes back.
TEST_F(RowKeys, TabInAnOpenListTakesTheChoiceToTheNextHeading) {
  read_columns(600);
  const struct {
    std::size_t from;
    const char* keys;
    std::size_t to;
  } moves[] = {{486, "Tab", 487}, {487, "shift+Tab", 486}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.keys);
    click_into(move.from);
    key("Down");
    ASSERT_EQ(tk.call({"winfo", "ismapped", popdown(move.from)}), "1");  // the first choice highlighted
    key(move.keys);
    EXPECT_EQ(tk.call({"winfo", "ismapped", popdown(move.from)}), "0");
    EXPECT_EQ(focused_row(), move.to);
    EXPECT_EQ(rows_in_view().count(move.to), 1u);
    EXPECT_EQ(app.mapping_vars.at("Columna " + std::to_string(move.from)).get(), "1. A. cfdi:Comprobante@Fecha");
    app.mapping_vars.at("Columna " + std::to_string(move.from)).set("");
    EXPECT_TRUE(filled().empty());
  }
}

// Page Down and Page Up scroll a view's height and the focus goes along, in view; Down opens the list.
TEST_F(RowKeys, PageDownAndUpScrollTheAreaAndTheFocusGoesAlong) {
  read_columns(600);
  click_into(2);
  std::vector<double> tops{view_top()};
  std::vector<std::size_t> focused{2};
  for (int page = 0; page < 2; ++page) {
    key("Next");
    tops.push_back(view_top());
    focused.push_back(focused_row());
    EXPECT_GT(tops.back(), tops[tops.size() - 2] + 200);
    EXPECT_GT(focused.back(), focused[focused.size() - 2]);
    EXPECT_EQ(rows_in_view().count(focused.back()), 1u) << "row " << focused.back();
  }
  for (int page = 2; page > 0; --page) {
    key("Prior");
    EXPECT_EQ(view_top(), tops[page - 1]);
    EXPECT_EQ(focused_row(), focused[page - 1]);
  }
  key("Prior");  // the view cannot go further up: the focus goes to the first row
  EXPECT_EQ(view_top(), 0.0);
  EXPECT_EQ(focused_row(), 1u);

  key("Down");
  EXPECT_EQ(tk.call({"winfo", "ismapped", popdown(1)}), "1");
  key("Escape");
  EXPECT_EQ(view_top(), 0.0);
  EXPECT_TRUE(filled().empty());
}

// The wheel scrolls the rows wherever the pointer is on them, over a field too, and changes no field;
// over an open list it is the list's.
TEST_F(RowKeys, TheWheelOverAnyPartOfARowScrollsTheAreaAndChangesNothing) {
  read_columns(600);
  const struct {
    const char* part;
    int x;  // from the part's left edge; from its right edge when negative
  } parts[] = {{".number", 10}, {".heading", 20}, {".field", 20}, {".field", -8}};
  for (const auto& part : parts) {
    SCOPED_TRACE(std::string(part.part) + " at " + std::to_string(part.x));
    const std::string widget = tk.call({"winfo", "parent", row_field(4)}) + part.part;
    const int width = std::stoi(tk.call({"winfo", "width", widget}));
    point_at(widget, part.x >= 0 ? part.x : width + part.x);
    turn_wheel(3);
    EXPECT_GT(view_top(), 60.0);
    turn_wheel(-3);
    EXPECT_EQ(view_top(), 0.0);
    EXPECT_TRUE(filled().empty());
  }

  click_into(4);
  key("Down");
  ASSERT_EQ(tk.call({"winfo", "ismapped", popdown(4)}), "1");
  point_at(popdown(4), 20);
  turn_wheel(3);
  EXPECT_EQ(view_top(), 0.0);
  EXPECT_EQ(tk.call({"winfo", "ismapped", popdown(4)}), "1");
  key("Escape");
  EXPECT_TRUE(filled().empty());
}

}  // namespace
}  // namespace torvelan::test
