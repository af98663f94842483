// The code-signature check done here with OpenSSL, step by step as Windows' own trust check would.
#include "platform/codesign.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/err.h>

#include "platform/authenticode.hpp"
#include "platform/codesign_refusal.hpp"
#include "platform/pe_image.hpp"
#include "platform/signer_trust.hpp"

namespace torvelan::codesign {
namespace {

// A file mapped read-only, so that an installer of any size is checked without a copy in memory.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    // Non-blocking, so that a named pipe in the file's place cannot stall the check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Refusal("the file cannot be opened");
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
      size_ = static_cast<std::size_t>(status.st_size);
      data_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (data_ == MAP_FAILED) throw Refusal("the file cannot be read");
  }
  ~MappedFile() {
    if (data_ != MAP_FAILED) ::munmap(data_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = MAP_FAILED;
  std::size_t size_ = 0;
};

void check(std::string_view file, const TrustPolicy& policy) {
  const PeImage image = read_pe_image(file);
  const AuthenticodeSignature signature(signature_bytes(file, image));
  if (image_digest(file, image, signature.digest_algorithm()) != signature.image_digest())
    throw Refusal("the file does not match its signature");
  signature.check_signed_by_signer();
  check_signer(signature.signer(), signature.certificates(), policy);
}

}  // namespace

bool verify_bytes(std::string_view file, const TrustPolicy& policy, std::string* why) {
  bool accepted = false;
  try {
    check(file, policy);
    accepted = true;
  } catch (const Refusal& refusal) {
    if (why) *why = refusal.what();
  }
  ERR_clear_error();  // OpenSSL's own complaints would linger in this thread's error queue
  return accepted;
}

bool verify(const std::string& path, const TrustPolicy& policy, std::string* why) {
  try {
    const MappedFile file(path);
    return verify_bytes(file.bytes(), policy, why);
  } catch (const Refusal& refusal) {
    if (why) *why = refusal.what();
    return false;
  }
}

}  // namespace torvelan::codesign
