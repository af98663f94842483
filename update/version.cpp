#include "update/version.hpp"

namespace torvelan {
const char* const PROGRAM_VERSION = "1.0.6";
}
