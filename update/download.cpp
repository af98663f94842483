/*
 * Downloads the installer and keeps it only if it passes the checks. The address is checked first.
 * https::get then calls on_head once the headers arrive, which refuses the type, reads the size
 * and creates the folder and file, and on_piece for each piece of the body. The file is then
 * closed and checked for size, the "MZ" start and codesign::verify. The lambdas share path, file,
 * total and downloaded by reference.
 */
#include "update/download.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/files.hpp"
#include "platform/throw_errno.hpp"
#include "update/decimal.hpp"

namespace torvelan::update {
namespace {

constexpr const char* NOT_AN_INSTALLER = "El archivo descargado no es un ejecutable válido";

// The file the body is written to; closed when the transfer ends, however it ends.
class InstallerFile {
 public:
  explicit InstallerFile(const std::string& path) : path_(path) {
    // O_EXCL fails when the name already exists, so no existing file is written through; 0600
    // leaves it to the owner alone.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) throw_errno(path);
  }
  ~InstallerFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  InstallerFile(const InstallerFile&) = delete;
  InstallerFile& operator=(const InstallerFile&) = delete;

  void write(std::string_view bytes) {
    // write may take only part of the bytes, so the loop goes on from where it stopped and retries
    // after EINTR.
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw_errno(path_);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // fd_ is cleared first, so the destructor does not close the descriptor again, even when this
  // close fails.
  void close() {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw_errno(path_);
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Whether the scheme written before the first ":" is https, letter case aside. Whether the rest can
// be sent is the HTTPS client's to judge, and it refuses an address with the reason, before any
// connection.
bool is_https_address(std::string_view url) {
  auto colon = url.find(':');
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return colon != std::string_view::npos &&
         std::ranges::equal(url.substr(0, colon), std::string_view("https"), {}, lower);
}

void refuse_content_type(const std::optional<std::string>& content_type) {
  // An absent type counts as empty and passes; "text/html; charset=utf-8" is refused.
  const std::string& value = content_type ? *content_type : std::string();
  if (value.find("text/") != std::string::npos || value.find("application/json") != std::string::npos) {
    throw DownloadError("El servidor no devolvió un archivo válido");
  }
}

// Absent is 0; any decimal integer is taken, however large, and one at or below 0 reports nothing.
DecimalInteger expected_size(const std::optional<std::string>& content_length) {
  // Zero is what on_head treats as an unknown size.
  if (!content_length) return DecimalInteger{.negative = false, .digits = "0"};
  auto number = parse_decimal_integer(*content_length);
  if (!number) throw DownloadError("Content-Length no es un número entero: \"" + *content_length + "\"");
  return *number;
}

// The file is removed before the reason is thrown; if the removal fails, that error is thrown
// instead.
void delete_rejected(const std::string& path, const std::string& reason) {
  if (std::remove(path.c_str()) != 0) throw_errno(path);
  throw DownloadError(reason);
}

// A file shorter than two bytes reads fewer than two and fails.
bool starts_with_mz(const std::string& path) {
  char start[2] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw_errno(path);
  std::size_t read = std::fread(start, 1, 2, file);
  std::fclose(file);
  return read == 2 && start[0] == 'M' && start[1] == 'Z';
}

}  // namespace

std::string _download_installer(const std::string& url, const ProgressReport& progress_callback,
                                const UpdateSettings& settings) {
  if (!is_https_address(url)) throw DownloadError("La dirección de descarga no es https");

  std::string path;
  std::optional<InstallerFile> file;
  DecimalInteger total;
  bool size_known = false;
  long long downloaded = 0;
  auto on_head = [&](const https::ResponseHead& head) {
    refuse_content_type(head.content_type);
    total = expected_size(head.content_length);
    // Only a positive total counts as known: "0" and "-5" both leave the progress report silent.
    size_known = !total.negative && total.digits != "0";
    // The folder and the file are made only after the type and length have passed.
    std::string folder = files::make_private_folder(settings.temp_folder, INSTALLER_FOLDER_PREFIX);
    path = files::join(folder, INSTALLER_FILE_NAME);
    file.emplace(path);
  };
  auto on_piece = [&](std::string_view piece) {
    file->write(piece);
    downloaded += static_cast<long long>(piece.size());
    if (progress_callback && size_known) progress_callback(downloaded, total);
  };
  https::get(url, settings.installer_request, on_head, on_piece);
  // The descriptor is closed before the checks reopen the file by its path.
  file->close();

  // This counts the bytes actually written, not the announced length: 999999 bytes is refused.
  if (downloaded < MIN_EXE_SIZE) {
    delete_rejected(path, "Archivo descargado demasiado pequeño (" + std::to_string(downloaded) + " bytes)");
  }
  if (!starts_with_mz(path)) delete_rejected(path, NOT_AN_INSTALLER);
  if (!codesign::verify(path, settings.installer_trust)) delete_rejected(path, NOT_AN_INSTALLER);
  return path;
}

}  // namespace torvelan::update
