// How a failed system call becomes an exception: the name the user knows and the system's reason.
#pragma once

#include <string>

namespace torvelan {

// Throws std::system_error for error (an errno value); what() is what + ": " + the system's reason.
[[noreturn]] void throw_errno(int error, const std::string& what);

// The same for the error in errno, read before anything else can change it.
[[noreturn]] void throw_errno(const std::string& what);

}  // namespace torvelan
