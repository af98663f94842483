#include "ui/mapping_rows.hpp"

#include <algorithm>
#include <cmath>

#include "ui/styles.hpp"

namespace torvelan {
namespace {

// A heading label shows this many lines at most: a cell of thousands of line feeds would make a
// row taller than an X11 window may be.
constexpr std::size_t SHOWN_LINES = 40;

std::size_t shown_lines(const std::string& heading) {
  return std::min<std::size_t>(SHOWN_LINES, 1 + std::count(heading.begin(), heading.end(), '\n'));
}

std::string shown_text(const std::string& heading) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < SHOWN_LINES; ++line) {
    end = heading.find('\n', line == 0 ? 0 : end + 1);
    if (end == std::string::npos) return heading;
  }
  return heading.substr(0, end);
}

// Puts tag right after widget's own tag, once: ahead of the class bindings it overrides.
void add_tag(tk::Interp& tk, const std::string& widget, const char* tag) {
  std::vector<std::string> tags = tk.call_list({"bindtags", widget});
  if (std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
  tags.insert(tags.begin() + 1, tag);
  tk.call({"bindtags", widget, tk::Obj::list(std::vector<tk::Obj>(tags.begin(), tags.end()))});
}

}  // namespace

MappingRows::MappingRows(tk::Interp& tk, std::string canvas, std::string map_frame, std::string item)
    : tk_(tk), canvas_(std::move(canvas)), map_frame_(std::move(map_frame)), item_(std::move(item)) {
  open_list_ = tk_.command([this](const tk::Args& args) { open_list(args.at(0)); });
}

void MappingRows::clear() {
  for (const tk::Var& var : vars_) tk_.call({"unset", "-nocomplain", var.name()});
  vars_.clear();
  headings_.clear();
  tops_.clear();
  slots_.clear();
  packed_.clear();
  label_heights_.assign(SHOWN_LINES + 1, 0);
  band_top_ = -1;
  ready_ = false;
}

std::vector<tk::Var> MappingRows::show(const std::string& header, const std::vector<std::string>& headings,
                                       const tk::Obj& values) {
  clear();
  header_ = header;
  headings_ = headings;
  values_ = values;
  for (std::size_t i = 0; i < headings_.size(); ++i) vars_.push_back(tk_.variable(""));
  if (headings_.empty()) return vars_;

  add_slots(1);
  bind(slots_[0], 1);
  tk_.call({"update", "idletasks"});  // pack sizes the header row and the first row
  const RowParts parts = measure_parts();
  width_ = std::max(number({"winfo", "reqwidth", header_}), number({"winfo", "reqwidth", slots_[0].frame}));
  tops_.reserve(headings_.size() + 2);
  tops_.push_back(0);
  tops_.push_back(number({"winfo", "reqheight", header_}));
  int lowest = 0;
  for (const std::string& heading : headings_) {
    const int height = row_height(heading, parts);
    lowest = lowest == 0 ? height : std::min(lowest, height);
    tops_.push_back(tops_.back() + height);
  }
  slots_[0].row = 0;  // measuring may have changed its heading label

  // Enough rows to fill the screen; follow_view adds more should the canvas ever be taller.
  const std::size_t screenful = static_cast<std::size_t>(number({"winfo", "screenheight", canvas_}) / lowest) + 2;
  add_slots(std::min(headings_.size(), screenful));
  ready_ = true;
  tk_.call({canvas_, "configure", "-scrollregion", scroll_region()});
  tk_.call({canvas_, "yview", "moveto", 0});  // new rows show from the first, wherever the old ones were
  follow_view();
  return vars_;
}

tk::Obj MappingRows::scroll_region() const { return tk::Obj::list({0, 0, width_, tops_.empty() ? 0 : tops_.back()}); }

std::size_t MappingRows::row_of(const std::string& widget) const {
  for (const Slot& slot : slots_) {
    const std::string field = slot.frame + ".field";
    if (widget.compare(0, field.size(), field) == 0 && (widget.size() == field.size() || widget[field.size()] == '.'))
      return slot.row;
  }
  return 0;
}

void MappingRows::follow_view() {
  if (!ready_) return;
  const int top = view_top();
  const int bottom = top + number({"winfo", "height", canvas_});
  const std::size_t rows = headings_.size();
  std::size_t first = std::max<std::size_t>(1, item_at(top));
  const std::size_t last = std::max(first, item_at(bottom - 1));
  if (last - first + 1 > slots_.size()) {
    add_slots(last - first + 1);
    for (Slot& slot : slots_) slot.row = 0;  // each row now has another slot
  }
  const std::size_t count = slots_.size();
  first = std::min(first, rows - count + 1);

  std::vector<std::string> wanted;
  if (first == 1) wanted.push_back(header_);
  for (std::size_t row = first; row < first + count; ++row) {
    Slot& slot = slots_[(row - 1) % count];  // a row keeps its slot while it stays in view
    if (slot.row != row) bind(slot, row);
    wanted.push_back(slot.frame);
  }
  pack_in_order(wanted);
  const int band_top = first == 1 ? 0 : tops_[first];
  if (band_top != band_top_) tk_.call({canvas_, "coords", item_, 0, band_top});
  band_top_ = band_top;
}

// Items: 0 the header row, i the i-th row; item k spans tops_[k] up to tops_[k + 1].
std::size_t MappingRows::item_at(int y) const {
  const auto above = std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin();
  return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(above - 1, 0,
                                                             static_cast<std::ptrdiff_t>(headings_.size())));
}

void MappingRows::add_slots(std::size_t count) {
  const tk::Obj number_font = font("Segoe UI", 9);
  const tk::Obj heading_font = font("Segoe UI Semibold", 9);
  while (slots_.size() < count) {
    const std::string row = map_frame_ + ".row" + std::to_string(slots_.size() + 1);
    tk_.call({"ttk::frame", row});
    tk_.call({"ttk::label", row + ".number", "-width", 5, "-font", number_font, "-foreground", TEXT_MUTED});
    tk_.call({"pack", row + ".number", "-side", "left", "-padx", pair(12, 0), "-pady", 5});
    tk_.call({"ttk::label", row + ".heading", "-width", 36, "-font", heading_font, "-foreground", TEXT_DARK});
    tk_.call({"pack", row + ".heading", "-side", "left", "-padx", 8, "-pady", 5});
    // No preselected value. The tag ahead of the class keeps Tab in heading order and the wheel on the area.
    const std::string field = row + ".field";
    tk_.call({"ttk::combobox", field, "-width", 60, "-values", values_, "-state", "normal", "-postcommand",
              tk::Obj::list({open_list_, field})});
    add_tag(tk_, field, FIELD_TAG);
    tk_.call({"pack", field, "-side", "left", "-fill", "x", "-expand", 1, "-padx", pair(8, 12), "-pady", 5});
    slots_.push_back(Slot{row, 0});
  }
}

void MappingRows::bind(Slot& slot, std::size_t row) {
  release_focus(slot);
  const bool odd = row % 2 == 1;
  const char* background = odd ? BG_CARD : "#f8fafc";
  tk_.call({slot.frame, "configure", "-style", odd ? "MapRow.TFrame" : "MapRowAlt.TFrame"});
  tk_.call({slot.frame + ".number", "configure", "-text", std::to_string(row), "-background", background});
  tk_.call({slot.frame + ".heading", "configure", "-text", shown_text(headings_[row - 1]), "-background", background});
  tk_.call({slot.frame + ".field", "configure", "-textvariable", vars_[row - 1].name()});
  slot.row = row;
}

// Keys typed after the wheel took a row out of view must not land in the row that takes its place.
void MappingRows::release_focus(const Slot& slot) {
  const std::string field = slot.frame + ".field";
  const std::string focus = tk_.call({"focus"});
  if (focus.compare(0, field.size(), field) != 0) return;
  if (focus != field) tk_.call({"ttk::combobox::Unpost", field});  // its list was open
  tk_.call({"focus", canvas_});
}

// Called as the field's list opens; the list is made at its first opening.
void MappingRows::open_list(const std::string& field) {
  add_tag(tk_, tk_.call({"ttk::combobox::PopdownWindow", field}) + ".f.l", LIST_TAG);
}

MappingRows::RowParts MappingRows::measure_parts() {
  const std::string& row = slots_[0].frame;
  RowParts parts;
  parts.others = std::max(number({"winfo", "reqheight", row + ".number"}),
                          number({"winfo", "reqheight", row + ".field"}));
  const int label = number({"winfo", "reqheight", row + ".heading"});
  parts.padding = number({"winfo", "reqheight", row}) - std::max(parts.others, label);
  return parts;
}

// A row is as tall as its tallest part plus the parts' padding; only the heading label varies.
int MappingRows::row_height(const std::string& heading, const RowParts& parts) {
  const std::size_t lines = shown_lines(heading);
  int& label = label_heights_[lines];
  if (label == 0) {
    std::string text = "x";
    for (std::size_t line = 1; line < lines; ++line) text += "\nx";
    const std::string probe = slots_[0].frame + ".heading";
    tk_.call({probe, "configure", "-text", text});
    label = number({"winfo", "reqheight", probe});
  }
  return std::max(parts.others, label) + parts.padding;
}

// Moves only the rows out of place, so that rows staying in view are never unmapped.
void MappingRows::pack_in_order(const std::vector<std::string>& wanted) {
  std::vector<std::string> current;
  for (const std::string& widget : packed_) {
    if (std::find(wanted.begin(), wanted.end(), widget) == wanted.end())
      tk_.call({"pack", "forget", widget});
    else
      current.push_back(widget);
  }
  for (std::size_t j = 0; j < wanted.size(); ++j) {
    if (j < current.size() && current[j] == wanted[j]) continue;
    tk::Words words{"pack", wanted[j], "-fill", "x"};
    if (j > 0) {
      words.insert(words.end(), {"-after", wanted[j - 1]});
    } else if (!current.empty()) {
      words.insert(words.end(), {"-before", current.front()});
    }
    tk_.call(words);
    current.erase(std::remove(current.begin(), current.end(), wanted[j]), current.end());
    current.insert(current.begin() + static_cast<std::ptrdiff_t>(std::min(j, current.size())), wanted[j]);
  }
  packed_ = wanted;
}

int MappingRows::number(const tk::Words& words) { return static_cast<int>(std::lround(std::stod(tk_.call(words)))); }

}  // namespace torvelan
