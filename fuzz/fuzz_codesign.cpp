// Hostile downloads: whatever the bytes, the code-signature check answers without a crash, a hang
// or a leak. The seeds are small PE images signed under the root below (valid until 2126), so
// that mutations of them reach every step up to the publisher's name.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codesign.hpp"

namespace {

constexpr char SEED_ROOT[] = R"(-----BEGIN CERTIFICATE-----
MIIBgDCCASagAwIBAgIUOjzi9c6XLUaW45GjgiJ5ZTj7llMwCgYIKoZIzj0EAwIw
HTEbMBkGA1UEAwwSVG9ydmVsYW4gRnV6eiBSb290MCAXDTI2MTIxNTAzMzk1M1oY
DzIxMjYxMTIxMDMzOTUzWjAdMRswGQYDVQQDDBJUb3J2ZWxhbiBGdXp6IFJvb3Qw
WTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAS1mkSD41iVt7EAUzsHXu38c2Z5+8w5
NnrfXclun9hj7XmzBulsTzlJcTbJsm5HrGEvmvI+pbHXtX14nVdN4h/Vo0IwQDAP
BgNVHRMBAf8EBTADAQH/MA4GA1UdDwEB/wQEAwIBBjAdBgNVHQ4EFgQUpzafuhYU
W5Q3bnRhRH2G7lLxaGgwCgYIKoZIzj0EAwIDSAAwRQIhAJJVn9BWn7CVCtBy22BS
wRclsQGjFSSagFmUX4W7qOptAiBV/p9QG6OUrTmwoaszRIS3MRbhr7CY27TPQOS3
mA+HqQ==
-----END CERTIFICATE-----
)";
constexpr char SEED_PUBLISHER[] = "Torvelan Fuzz Publisher";

std::string roots_file;

void remove_roots_file() { ::unlink(roots_file.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "torvelan-fuzz-roots-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) std::abort();
  ::close(fd);
  roots_file = pattern;
  std::ofstream(roots_file) << SEED_ROOT;
  std::atexit(remove_roots_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  torvelan::codesign::verify_bytes(file, {roots_file, SEED_PUBLISHER});
  return 0;
}
