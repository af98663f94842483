// TCP sockets made and closed for a transfer, and how many bytes one has received so far as the
// system counts them: every byte that arrived, whatever it belongs to (TLS records, status line,
// headers, body).
#pragma once

#include <cstdint>
#include <optional>

namespace torvelan::sockets {

// The socket, or -1 with errno set.
int open_socket(int family, int type, int protocol);
int close_socket(int socket);

// nullopt when the system cannot tell (not a TCP socket, closed, a kernel that does not count).
std::optional<std::uint64_t> bytes_received(int socket);

}  // namespace torvelan::sockets
