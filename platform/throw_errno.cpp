/*
 * Wraps an errno value in a generic-category std::system_error whose message starts with the
 * caller's text.
 */
#include "platform/throw_errno.hpp"

#include <cerrno>
#include <system_error>

namespace torvelan {

void throw_errno(int error, const std::string& what) { throw std::system_error(error, std::generic_category(), what); }

void throw_errno(const std::string& what) { throw_errno(errno, what); }

}  // namespace torvelan
