// Bounds on what the reader keeps of a part, so that a hostile part cannot take any amount of
// memory within its size limit.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "platform/xlsx_reader.hpp"

namespace torvelan::xlsx {

// Fonts, fills, cell formats, number formats, palette colours, relationships, sheets: far more
// than the office suite itself allows (64,000 cell formats).
inline constexpr std::size_t MAX_LIST_ENTRIES = 1 << 18;

// Appends item to list (a vector, or a map given a key/value pair). A list that would grow past
// limit entries is an XlsxError that names what (a plural: "fonts") and the limit.
template <typename List, typename Item>
void append_bounded(List& list, Item&& item, std::size_t limit, const char* what) {
  if (list.size() >= limit)
    throw XlsxError(std::string("the workbook holds more ") + what + " than " + std::to_string(limit));
  list.insert(list.end(), std::forward<Item>(item));
}

}  // namespace torvelan::xlsx
