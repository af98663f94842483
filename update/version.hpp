// The program's version: the User-Agent suffix and the local side of the update comparison.
#pragma once

namespace torvelan {
extern const char* const PROGRAM_VERSION;
}
