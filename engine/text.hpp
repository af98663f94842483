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

// Comparison form: trimmed, full lower-case mapping, NFD, marks removed, runs outside a-z0-9 -> " ".
std::string normalize_text(std::string_view value);

// 1 -> "A", 27 -> "AA"; empty for 0 or less.
std::string excel_column_letter(long long index_1_based);

// "A" -> 1, "AA" -> 27; saturates at UINT64_MAX instead of wrapping.
std::uint64_t excel_letter_to_index(std::string_view letters);

// Runs of \ / : * ? " < > | -> "_", trimmed, "resultado_nomina" when nothing is left.
std::string sanitize_filename(std::string_view name);

// "2024-01-05", with optional "T"hh:mm:ss[.ffffff] -> "05/01/2024"; anything else comes back trimmed.
std::string format_date_ddmmyyyy(std::string_view value);

}  // namespace torvelan
