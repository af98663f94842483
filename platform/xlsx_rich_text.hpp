// The text of a string item (a shared string's <si> or a cell's inline <is>): its plain text or
// every formatted run joined, phonetic guides left out.
#pragma once

#include <string>
#include <string_view>

namespace torvelan::xlsx {

// Longest text kept for one cell; a cell can hold 32,767 characters, so this is only a guard.
inline constexpr std::size_t MAX_CELL_TEXT = 1 << 20;

// Fed the events inside one string item; the item's own start and end are not passed.
class StringItemText {
 public:
  void start(std::string_view name);
  void end(std::string_view name);
  // A text longer than MAX_CELL_TEXT bytes is an XlsxError.
  void text(std::string_view chunk);
  // The collected text with the format's _xHHHH_ escapes decoded; resets the collector.
  std::string take();

 private:
  std::string text_;
  int phonetic_depth_ = 0;
  bool in_text_ = false;
};

}  // namespace torvelan::xlsx
