/*
 * Routes curl's socket opening and closing through a map from each open socket to its last known
 * received-byte count: open enters a socket at zero, close removes it, and bytes_arrived compares
 * fresh counts with the stored ones.
 */
#include "platform/https_socket_watch.hpp"

#include "platform/tcp_sockets.hpp"

namespace torvelan::https {

void SocketWatch::attach(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &SocketWatch::open);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &SocketWatch::close);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
}

bool SocketWatch::bytes_arrived() {
  bool arrived = false;
  for (auto& [socket, received] : received_) {
    auto now = sockets::bytes_received(socket);
    // A socket whose count cannot be read keeps its old value and does not count as an arrival.
    if (now && *now != received) {
      received = *now;
      arrived = true;
    }
  }
  return arrived;
}

curl_socket_t SocketWatch::open(void* watch, curlsocktype, curl_sockaddr* address) {
  int socket = sockets::open_socket(address->family, address->socktype, address->protocol);
  if (socket < 0) return CURL_SOCKET_BAD;
  static_cast<SocketWatch*>(watch)->received_[socket] = 0;
  return socket;
}

int SocketWatch::close(void* watch, curl_socket_t socket) {
  static_cast<SocketWatch*>(watch)->received_.erase(socket);
  return sockets::close_socket(socket);
}

}  // namespace torvelan::https
