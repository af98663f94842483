// The keyboard focus through the mapping rows by row number, the view following it.
#include <algorithm>

#include "ui/mapping_rows.hpp"

namespace torvelan {

void MappingRows::focus_row(std::size_t row) {
  if (!ready_ || row == 0 || row > headings_.size()) return;
  scroll_to_show(row);
  follow_view();  // binds the row's field now: the canvas reports its new view only when idle
  for (const Slot& slot : slots_)
    if (slot.row == row) tk_.call({"tk::TabToWindow", slot.frame + ".field"});
}

std::pair<std::size_t, std::size_t> MappingRows::rows_in_view() {
  if (!ready_) return {0, 0};
  const int top = view_top();
  const int bottom = top + number({"winfo", "height", canvas_});
  // Row i spans tops_[i] up to tops_[i + 1], for i from 1 to the number of rows.
  const auto first = std::lower_bound(tops_.begin() + 1, tops_.end() - 1, top) - tops_.begin();
  const auto last = std::upper_bound(tops_.begin() + 2, tops_.end(), bottom) - tops_.begin() - 2;
  if (last < first) {
    const std::size_t partly = std::max<std::size_t>(1, item_at(top));
    return {partly, partly};
  }
  return {static_cast<std::size_t>(first), static_cast<std::size_t>(last)};
}

void MappingRows::page(std::size_t row, int pages) {
  if (!ready_) return;
  // Whole pixels, so that a page down and a page up come back to the same place (Tk's own pages may not).
  const int before = view_top();
  const int height = number({"winfo", "height", canvas_});
  const int wanted = std::clamp(before + pages * (height * 9 / 10), 0, std::max(0, tops_.back() - height));
  move_view(before, wanted);
  follow_view();
  if (row == 0 || row > headings_.size()) return;
  const int moved = view_top() - before;
  const auto [first, last] = rows_in_view();
  // The row as far from the view's edge as row was: measured at its middle, a page up undoes a page down.
  const int middle = (tops_[row] + tops_[row + 1]) / 2;
  const std::size_t target = moved != 0 ? item_at(middle + moved) : pages > 0 ? headings_.size() : 1;
  focus_row(std::clamp(target, first, last));
}

// As little as brings the row's whole height into view; row 1 brings the header row with it.
void MappingRows::scroll_to_show(std::size_t row) {
  const int top = view_top();
  const int height = number({"winfo", "height", canvas_});
  const int row_top = row == 1 ? 0 : tops_[row];
  int wanted = top;
  if (tops_[row + 1] > wanted + height) wanted = tops_[row + 1] - height;
  wanted = std::min(wanted, row_top);
  move_view(top, wanted);
}

void MappingRows::move_view(int from, int to) {
  if (to != from) tk_.call({canvas_, "yview", "moveto", static_cast<double>(to) / tops_.back()});
}

int MappingRows::view_top() { return number({canvas_, "canvasy", 0}); }

}  // namespace torvelan
