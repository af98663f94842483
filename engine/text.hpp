// Small pure text helpers shared by every command. Thread-safe, never throw on text.
#pragma once

#include <string>
#include <string_view>

namespace torvelan {

// Comparison form: trimmed, full lower-case mapping, NFD, marks removed, runs outside a-z0-9 -> " ".
std::string normalize_text(std::string_view value);

// Runs of \ / : * ? " < > | -> "_", trimmed, "resultado_nomina" when nothing is left.
std::string sanitize_filename(std::string_view name);

// "2024-01-05", with optional "T"hh:mm:ss[.ffffff] -> "05/01/2024"; anything else comes back trimmed.
std::string format_date_ddmmyyyy(std::string_view value);

}  // namespace torvelan
