// Small pure text and column helpers shared by every command. Thread-safe, never throw on text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvelan {

// Removes the program's trim set (ASCII controls 09-0D, 1C-1F, blank, U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) at both ends; nothing else.
std::string trim(std::string_view text);
std::string_view trim_view(std::string_view text);

// Comparison form of a heading, an entry or a FieldKey: trimmed, full lower-case mapping, NFD,
// marks removed, every run outside a-z0-9 -> one blank, none at either end. A byte sequence that is
// not UTF-8 counts as one character outside a-z0-9.
std::string normalize_text(std::string_view value);

// 1 -> "A", 27 -> "AA"; empty for 0 or less.
std::string excel_column_letter(long long index_1_based);

// "A" -> 1, "AA" -> 27; saturates at UINT64_MAX instead of wrapping.
std::uint64_t excel_letter_to_index(std::string_view letters);

// The output name as a file name: runs of \ / : * ? " < > | -> "_", trimmed, "resultado_nomina"
// when nothing is left; every other character passes unchanged.
std::string sanitize_filename(std::string_view name);

}  // namespace torvelan
