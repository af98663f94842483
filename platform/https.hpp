// GET over HTTPS (or plain HTTP where allowed) with the rules both update requests need: one
// User-Agent header, redirects followed, the peer verified, a time-out on every wait, the body in
// bounded pieces. Over libcurl, always HTTP/1.1.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace torvelan::https {

// A request that did not end in a 2xx response; what() is the description shown to the user
// (libcurl's own text, or "<code> <reason>" for a status).
class HttpsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpsOptions {
  std::string user_agent;
  std::string ca_file;         // PEM roots to trust; empty means the system's trusted certificates
  long connect_timeout_s = 8;  // name resolution, TCP and TLS handshakes
  long idle_timeout_s = 8;     // the longest wait for a new byte, at any stage
  bool https_only = false;     // refuse http for the address and for every redirect
  // libcurl then refuses no Content-Length (a "-5" too) and the caller reads it from the head; the
  // body still ends after that many bytes when the value is plain digits, else when the peer closes.
  bool caller_reads_content_length = false;
};

// The final response, after redirects. A header sent more than once reads as its values joined
// by ", "; absent is nullopt. content_length is nullopt also beside a Transfer-Encoding, which
// then frames the body.
struct ResponseHead {
  long status = 0;
  std::string reason;
  std::optional<std::string> content_type;
  std::optional<std::string> content_length;
};

// Largest piece handed to on_piece.
inline constexpr std::size_t PIECE_SIZE = 65536;

// Sends a GET to url and follows up to 10 redirects (301, 302, 303, 307 and 308 with a Location),
// each as soon as its head has arrived, whatever the server does with the connection. A Location is
// read relative to the address it answers, held to the same rules as url and sent as written.
// on_head sees the final response's head once, before the first piece (also when the body is
// empty), and only for a 2xx status; on_piece then gets the body in order, in pieces of at most
// PIECE_SIZE bytes. A body that ends before its announced length without a connection error simply
// ends. Throws HttpsError for a refused address, a transfer failure or a
// status outside 200-299; whatever on_head or on_piece throws stops the transfer and is rethrown.
// Blocks until the transfer ends; callable from any thread (each call has a transfer of its own).
void get(const std::string& url, const HttpsOptions& options, const std::function<void(const ResponseHead&)>& on_head,
         const std::function<void(std::string_view)>& on_piece);

}  // namespace torvelan::https
