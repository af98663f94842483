#include "platform/https.hpp"

#include <curl/curl.h>

#include <charconv>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/address_characters.hpp"
#include "platform/https_socket_watch.hpp"

namespace torvelan::https {
namespace {

using Clock = std::chrono::steady_clock;

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Easy = std::unique_ptr<CURL, CurlDeleter>;
using Url = std::unique_ptr<CURLU, CurlDeleter>;

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Redirects are followed here rather than by libcurl, which would read a redirect's body to its end
// with the caller's Content-Length rules (so until a kept-alive connection closes) and would
// percent-encode what its Location may not hold.
constexpr int MAX_REDIRECTS = 10;

// The statuses whose Location names where the resource is now.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Parses without guessing a scheme, so that "/api/v1/version" is refused rather than sent as http,
// and keeps the path as written: "x/../" is not squashed. libcurl would percent-encode a byte above
// 0x7F in the path; such an address is refused instead, as is anything else no address may hold.
// Relative to base when base is given, as a redirect's Location is.
Url parse_url(const std::string& url, std::string& why, CURLU* base = nullptr) {
  if (!holds_only_address_characters(url)) {
    why = "URL rejected: the address holds characters that no address may hold";
    return nullptr;
  }
  Url parsed(base ? curl_url_dup(base) : curl_url());
  if (!parsed) throw std::bad_alloc();
  CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS);
  if (rc != CURLUE_OK) {
    why = std::string("URL rejected: ") + curl_url_strerror(rc);
    return nullptr;
  }
  return parsed;
}

// The length a body ends at when libcurl leaves Content-Length to us: plain digits, a "+" allowed.
// Anything else (a sign "-", a value too large) leaves the end to the peer closing the connection,
// as libcurl does with such a value.
std::optional<curl_off_t> framing_length(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty() || value.front() < '0' || value.front() > '9') return std::nullopt;  // "-0" too
  curl_off_t length = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return length;
}

// Everything the callbacks share during one request; a redirect starts a new one.
struct Transfer {
  CURL* curl = nullptr;
  const HttpsOptions& options;
  const std::function<void(const ResponseHead&)>& on_head;
  const std::function<void(std::string_view)>& on_piece;
  SocketWatch& sockets;
  bool head_delivered = false;
  bool timed_out = false;
  std::optional<std::string> location{};  // of a redirect, which stopped the request at its head
  std::optional<curl_off_t> body_left{};  // when we, not libcurl, end the body
  bool body_complete = false;             // the transfer was stopped because the body was whole
  std::exception_ptr failure{};
  std::string reason{};  // of the last status line seen
  Clock::time_point last_activity = Clock::now();
  curl_off_t last_received = 0;

  void start_request() {
    location.reset();
    reason.clear();
    last_activity = Clock::now();
    last_received = 0;
  }

  std::optional<std::string> header(const char* name) const {
    curl_header* found = nullptr;
    if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &found) != CURLHE_OK) return std::nullopt;
    std::string value = found->value;
    for (std::size_t i = 1; i < found->amount; ++i) {
      curl_header* next = nullptr;
      if (curl_easy_header(curl, name, i, CURLH_HEADER, -1, &next) == CURLHE_OK)
        value += ", " + std::string(next->value);
    }
    return value;
  }

  long status() const {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
  }

  void deliver_head() {
    head_delivered = true;
    ResponseHead head;
    head.status = status();
    head.reason = reason;
    if (head.status < 200 || head.status > 299) {
      std::string text = std::to_string(head.status);
      if (!reason.empty()) text += " " + reason;
      throw HttpsError(text);
    }
    head.content_type = header("Content-Type");
    // A transfer coding frames the body; a Content-Length beside it means nothing (RFC 9112 6.3).
    if (!header("Transfer-Encoding")) head.content_length = header("Content-Length");
    if (options.caller_reads_content_length && head.content_length) body_left = framing_length(*head.content_length);
    on_head(head);
    if (body_left == 0) body_complete = true;
  }

  // At the end of a header block: an interim head is skipped, a redirect ends the request with its
  // head (its body is of no use, and whether the connection stays open is the server's affair), and
  // any other head is the final one. Whether to stop the transfer.
  bool end_head() {
    long code = status();
    if (code < 200) return false;
    curl_header* target = nullptr;
    if (is_redirect(code) && curl_easy_header(curl, "Location", 0, CURLH_HEADER, -1, &target) == CURLHE_OK) {
      location = target->value;  // the first, as a redirect names one place
      return true;
    }
    deliver_head();
    return body_complete;
  }
};

size_t on_header_line(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->last_activity = Clock::now();
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // "HTTP/1.1 404 Not Found\r\n": the reason is what follows the code.
    auto code_start = line.find(' ');
    auto reason_start = code_start == line.npos ? line.npos : line.find(' ', code_start + 1);
    std::string_view reason = reason_start == line.npos ? std::string_view() : line.substr(reason_start + 1);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
    transfer->reason.assign(reason);
  }
  // The head is delivered here, not with the first body byte, so that an empty body needs no
  // closed connection.
  bool stop = false;
  try {
    if (!transfer->head_delivered && (line == "\r\n" || line == "\n")) stop = transfer->end_head();
  } catch (...) {
    transfer->failure = std::current_exception();
    return 0;  // any count other than the one given stops the transfer
  }
  return stop ? 0 : size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->last_activity = Clock::now();
  std::string_view body(data, size * count);
  try {
    if (!transfer->head_delivered) transfer->deliver_head();
    if (transfer->body_left) {
      body = body.substr(0, static_cast<std::size_t>(*transfer->body_left));
      *transfer->body_left -= static_cast<curl_off_t>(body.size());
      transfer->body_complete = *transfer->body_left == 0;
    }
    for (std::size_t at = 0; at < body.size(); at += PIECE_SIZE) transfer->on_piece(body.substr(at, PIECE_SIZE));
  } catch (...) {
    transfer->failure = std::current_exception();
    return 0;
  }
  // A whole body ends the transfer at once: a peer that keeps the connection open sends no more.
  return transfer->body_complete ? 0 : size * count;
}

// libcurl's low-speed limit averages over a window and misses a peer that accepts the connection
// and then never answers; this timer restarts on every byte instead, as the sockets count them.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  auto now = Clock::now();
  if (transfer->sockets.bytes_arrived() || received != transfer->last_received) {
    transfer->last_received = received;
    transfer->last_activity = now;
  }
  if (now - transfer->last_activity > std::chrono::seconds(transfer->options.idle_timeout_s)) {
    transfer->timed_out = true;
    return 1;
  }
  return 0;
}

void configure(CURL* curl, Transfer& transfer, char* error_buffer) {
  const HttpsOptions& options = transfer.options;
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  if (options.caller_reads_content_length) curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  // Also refuses a redirect to another kind of address before connecting.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, options.https_only ? "https" : "http,https");
  // HTTP/2 counts PING frames as arrivals, so a peer could hold the idle timer off forever, and it
  // refuses a Content-Length that is not plain digits before the caller can read it.
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_s);
  // Signals cannot be used for name-resolution time-outs in a threaded program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(PIECE_SIZE));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header_line);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  transfer.sockets.attach(curl);
}

// One request: the final response goes to the callbacks, or a redirect's Location comes back.
std::optional<std::string> request(CURL* curl, CURLU* address, Transfer& transfer, char* error_buffer) {
  transfer.start_request();
  error_buffer[0] = '\0';
  curl_easy_setopt(curl, CURLOPT_CURLU, address);
  CURLcode rc = curl_easy_perform(curl);

  if (transfer.failure) std::rethrow_exception(transfer.failure);
  if (transfer.timed_out) {
    throw HttpsError("Operation timed out: no data received for " + std::to_string(transfer.options.idle_timeout_s) +
                     " seconds");
  }
  if (transfer.location) return transfer.location;
  // A peer that closes cleanly before the announced length has simply sent a shorter body.
  if (rc != CURLE_OK && rc != CURLE_PARTIAL_FILE && !transfer.body_complete) {
    throw HttpsError(error_buffer[0] ? error_buffer : curl_easy_strerror(rc));
  }
  if (!transfer.head_delivered) transfer.deliver_head();
  return std::nullopt;
}

}  // namespace

void get(const std::string& url, const HttpsOptions& options, const std::function<void(const ResponseHead&)>& on_head,
         const std::function<void(std::string_view)>& on_piece) {
  init_curl_once();
  std::string why;
  Url address = parse_url(url, why);
  if (!address) throw HttpsError(why);
  SocketWatch sockets;
  Easy curl(curl_easy_init());
  if (!curl) throw HttpsError("cannot start a transfer");

  Transfer transfer{
      .curl = curl.get(), .options = options, .on_head = on_head, .on_piece = on_piece, .sockets = sockets};
  char error_buffer[CURL_ERROR_SIZE] = {};
  configure(curl.get(), transfer, error_buffer);
  for (int redirects = 0;; ++redirects) {
    std::optional<std::string> location = request(curl.get(), address.get(), transfer, error_buffer);
    if (!location) return;
    if (redirects == MAX_REDIRECTS)
      throw HttpsError("Maximum (" + std::to_string(MAX_REDIRECTS) + ") redirects followed");
    address = parse_url(*location, why, address.get());
    if (!address) throw HttpsError(why);
  }
}

}  // namespace torvelan::https
