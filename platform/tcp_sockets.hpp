// TCP sockets made and closed for a transfer, and how many bytes one has received so far as the
// system counts them: every byte that arrived, whatever it belongs to (TLS records, status line,
// headers, body).
#pragma once

#include <cstdint>
#include <optional>

namespace torvelan::sockets {

// The socket, closed on exec so that a started installer does not inherit it; -1 with errno set
// when the system refuses.
int open_socket(int family, int type, int protocol);
// 0, or -1 with errno set.
int close_socket(int socket);

// The bytes socket has received; nullopt when the system cannot tell (not a TCP socket, closed, a
// kernel that does not count).
std::optional<std::uint64_t> bytes_received(int socket);

}  // namespace torvelan::sockets
