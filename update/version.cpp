/*
 * Gives the exported program version the value the build defines as TORVELAN_VERSION.
 */
#include "update/version.hpp"

namespace torvelan {
const char* const PROGRAM_VERSION = TORVELAN_VERSION;
}
