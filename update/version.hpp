// The program's version: the User-Agent suffix and the local side of the update comparison.
#pragma once

namespace torvelan {
// The project's dotted version as the build sets it, read by update::_parse_version like the reply's.
extern const char* const PROGRAM_VERSION;
}  // namespace torvelan
