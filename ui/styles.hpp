// The colour palette and the named widget styles over the theme "clam".
#pragma once

#include "tk/interp.hpp"

namespace torvelan {

inline constexpr const char* BG_DARK = "#1e293b";
inline constexpr const char* BG_CARD = "#ffffff";
inline constexpr const char* BG_MAIN = "#f1f5f9";
inline constexpr const char* ACCENT = "#2563eb";
inline constexpr const char* ACCENT_HOVER = "#1d4ed8";
inline constexpr const char* ACCENT_GREEN = "#16a34a";
inline constexpr const char* ACCENT_GREEN_HOVER = "#15803d";
inline constexpr const char* TEXT_LIGHT = "#f8fafc";
inline constexpr const char* TEXT_DARK = "#1e293b";
inline constexpr const char* TEXT_MUTED = "#64748b";
inline constexpr const char* BORDER = "#e2e8f0";
inline constexpr const char* DROP_BG = "#eff6ff";
inline constexpr const char* DROP_BORDER = "#93c5fd";

// A Tk font description: family and size in points, and a slant where given.
tk::Obj font(const char* family, int size, const char* slant = nullptr);
// Two pixel values: (horizontal, vertical) for a padding, (left, right) or (top, bottom) for padx/pady.
tk::Obj pair(int first, int second);

// Selects "clam" and defines the nineteen styles; safe to call again. Interface thread; Tk's refusals
// throw tk::Error.
void _configure_styles(tk::Interp& tk);

}  // namespace torvelan
