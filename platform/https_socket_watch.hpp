// The sockets of one transfer, watched so that its idle timer sees every byte that arrives, also
// a part of a header line, of which libcurl tells nobody.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <map>

namespace torvelan::https {

class SocketWatch {
 public:
  // curl then opens and closes its sockets through this watch, which must outlive the handle:
  // cleaning the handle up may close a socket.
  void attach(CURL* curl);
  // Whether any socket received a byte since the last call. Asked from the transfer's own thread.
  bool bytes_arrived();

 private:
  static curl_socket_t open(void* watch, curlsocktype purpose, curl_sockaddr* address);
  static int close(void* watch, curl_socket_t socket);
  std::map<curl_socket_t, std::uint64_t> received_;
};

}  // namespace torvelan::https
