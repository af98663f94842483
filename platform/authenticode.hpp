// The PKCS#7 SignedData of an Authenticode signature: what it claims about the image, and whether
// its signer really signed that claim.
#pragma once

#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "platform/openssl_handles.hpp"
#include "platform/pe_image.hpp"

namespace torvelan::codesign {

class AuthenticodeSignature {
 public:
  // Parses the signature; throws Refusal unless it is one signer's SignedData over the digest of a
  // PE image made with an accepted algorithm (SHA-256, SHA-384 or SHA-512).
  explicit AuthenticodeSignature(std::string_view der);

  // The claim: the algorithm the image was digested with, and that digest's bytes.
  const EVP_MD* digest_algorithm() const { return digest_algorithm_; }
  const std::string& image_digest() const { return image_digest_; }

  // Checks the signer's signature over the claim; throws Refusal when it does not verify. The
  // signer's certificate is not judged here.
  void check_signed_by_signer() const;

  // Throws Refusal unless the signer's certificate is there exactly once. Both pointers belong to the
  // signature and live as long as it does.
  X509* signer() const;                  // the signer's certificate, carried in the signature
  STACK_OF(X509)* certificates() const;  // every certificate the signature carries

 private:
  Pkcs7Handle pkcs7_;
  std::string_view signed_content_;  // the claim's encoding without its outer tag and length
  const EVP_MD* digest_algorithm_ = nullptr;
  std::string image_digest_;
};

// The digest under algorithm of file's digested ranges, for comparison with the claim; image must
// have been read from file. Throws Refusal when OpenSSL cannot compute it.
std::string image_digest(std::string_view file, const PeImage& image, const EVP_MD* algorithm);

}  // namespace torvelan::codesign
