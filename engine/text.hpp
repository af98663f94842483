// Small pure text helpers shared by every command. Thread-safe, never throw on text.
#pragma once

#include <string>
#include <string_view>

namespace torvelan {

// Comparison form of a heading, an entry or a FieldKey: trimmed, full lower-case mapping, NFD,
// marks removed, every run outside a-z0-9 -> one blank, none at either end. A byte sequence that is
// not UTF-8 counts as one character outside a-z0-9.
std::string normalize_text(std::string_view value);

// The output name as a file name: runs of \ / : * ? " < > | -> "_", trimmed, "resultado_nomina"
// when nothing is left; every other character passes unchanged.
std::string sanitize_filename(std::string_view name);

}  // namespace torvelan
