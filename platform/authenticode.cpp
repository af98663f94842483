/*
 * Parses an Authenticode signature from DER, refusing anything but one signer's SignedData whose
 * content is an SpcIndirectDataContent claim about a PE image, and keeps the claim's bytes, its
 * digest algorithm and its digest. A caller compares image_digest, computed over the file's
 * digested ranges with the claim's algorithm, against the claim's digest, then calls
 * check_signed_by_signer, which verifies the signature over the kept claim bytes. signed_content_
 * views memory inside the structure pkcs7_ holds, so it is valid only while that structure is.
 * Every refusal is thrown as a Refusal.
 */
#include "platform/authenticode.hpp"

#include <openssl/asn1.h>
#include <openssl/objects.h>

#include "platform/codesign_refusal.hpp"

namespace torvelan::codesign {
namespace {

constexpr std::string_view INDIRECT_DATA_CONTENT = "1.3.6.1.4.1.311.2.1.4";
constexpr std::string_view PE_IMAGE_DATA = "1.3.6.1.4.1.311.2.1.15";
// Far above any real signature; keeps every length within OpenSSL's int and long.
constexpr std::size_t LARGEST_SIGNATURE = 16 << 20;

// SHA-1 is refused: its collisions make a signed claim about a digest worthless.
struct AcceptedDigest {
  int nid;
  const EVP_MD* (*algorithm)();
};
constexpr AcceptedDigest ACCEPTED_DIGESTS[] = {
    {NID_sha256, EVP_sha256},
    {NID_sha384, EVP_sha384},
    {NID_sha512, EVP_sha512},
};

const EVP_MD* accepted_digest(const X509_ALGOR* algorithm) {
  // A missing algorithm maps to NID_undef, which matches no entry and so is refused.
  const int nid = algorithm ? OBJ_obj2nid(algorithm->algorithm) : NID_undef;
  for (const auto& accepted : ACCEPTED_DIGESTS)
    if (accepted.nid == nid) return accepted.algorithm();
  throw Refusal("the signature uses SHA-1 or an unknown digest algorithm");
}

std::string dotted(const ASN1_OBJECT* object) {
  char text[128];
  // With no_name set to 1 the numeric dotted form is written and the full length returned; a
  // length of 128 or more means the text was cut short, and the empty result then matches neither
  // OID.
  const int length = OBJ_obj2txt(text, sizeof text, object, 1);
  return length > 0 && length < static_cast<int>(sizeof text) ? std::string(text, length) : std::string();
}

std::string_view view(const unsigned char* data, long length) {
  return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)};
}

// The contents of the definite-length SEQUENCE that starts der, and what follows it.
struct Sequence {
  std::string_view contents;
  std::string_view rest;
};
Sequence read_sequence(std::string_view der) {
  const auto* start = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* p = start;
  long length = 0;
  int tag = 0, tag_class = 0;
  const int flags = ASN1_get_object(&p, &length, &tag, &tag_class, static_cast<long>(der.size()));
  // 0x80 is a decoding error, 1 an indefinite length.
  if (flags != V_ASN1_CONSTRUCTED || tag != V_ASN1_SEQUENCE || tag_class != V_ASN1_UNIVERSAL)
    throw Refusal("the signed image digest is malformed");
  const std::size_t header = static_cast<std::size_t>(p - start);
  return {der.substr(header, static_cast<std::size_t>(length)), der.substr(header + length)};
}

// SpcIndirectDataContent: SEQUENCE { SEQUENCE { type OID, value ANY OPTIONAL }, DigestInfo }.
// Returns the DigestInfo's encoding after checking the claim is about a PE image.
std::string_view digest_info_of_claim(std::string_view claim) {
  const Sequence data = read_sequence(claim);
  // The inner SEQUENCE's contents begin with the type OID, which d2i_ASN1_OBJECT reads alone;
  // whatever follows the inner SEQUENCE, in data.rest, is the DigestInfo.
  const auto* p = reinterpret_cast<const unsigned char*>(data.contents.data());
  OpenSslHandle<ASN1_OBJECT, ASN1_OBJECT_free> type(d2i_ASN1_OBJECT(nullptr, &p,
                                                                    static_cast<long>(data.contents.size())));
  if (!type || dotted(type.get()) != PE_IMAGE_DATA) throw Refusal("the signature is not for a PE image");
  return data.rest;
}

}  // namespace

AuthenticodeSignature::AuthenticodeSignature(std::string_view der) {
  if (der.size() > LARGEST_SIGNATURE) throw Refusal("the signature is implausibly large");
  const auto* start = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* p = start;
  pkcs7_.reset(d2i_PKCS7(nullptr, &p, static_cast<long>(der.size())));
  // Each pointer is checked before the next one is followed, since a SignedData may lack its
  // contents.
  if (!pkcs7_ || !PKCS7_type_is_signed(pkcs7_.get()) || !pkcs7_->d.sign || !pkcs7_->d.sign->contents)
    throw Refusal("the signature is not PKCS#7 signed data");
  // Only the alignment padding of the certificate table may follow the signature.
  const std::string_view padding = der.substr(static_cast<std::size_t>(p - start));
  // Fewer than 8 bytes, all zero, are accepted: 3 trailing zero bytes pass, while 3 bytes with a
  // nonzero one, or 8 zero bytes, are refused.
  if (padding.size() >= 8 || padding.find_first_not_of('\0') != std::string_view::npos)
    throw Refusal("data follows the signature");

  const PKCS7* content = pkcs7_->d.sign->contents;
  if (dotted(content->type) != INDIRECT_DATA_CONTENT || !content->d.other || content->d.other->type != V_ASN1_SEQUENCE)
    throw Refusal("the signature does not sign an image digest");
  const ASN1_STRING* claim = content->d.other->value.sequence;
  const Sequence outer = read_sequence(view(ASN1_STRING_get0_data(claim), ASN1_STRING_length(claim)));
  // Nothing may follow the SpcIndirectDataContent SEQUENCE inside the signed value.
  if (!outer.rest.empty()) throw Refusal("the signed image digest is malformed");
  signed_content_ = outer.contents;

  const std::string_view digest_info = digest_info_of_claim(signed_content_);
  const auto* q = reinterpret_cast<const unsigned char*>(digest_info.data());
  DigestInfoHandle info(d2i_X509_SIG(nullptr, &q, static_cast<long>(digest_info.size())));
  // q must stop exactly at the end of the DigestInfo bytes, so data after the DigestInfo is
  // refused.
  if (!info || q != reinterpret_cast<const unsigned char*>(digest_info.data() + digest_info.size()))
    throw Refusal("the signed image digest is malformed");
  const X509_ALGOR* algorithm = nullptr;
  const ASN1_OCTET_STRING* digest = nullptr;
  X509_SIG_get0(info.get(), &algorithm, &digest);
  digest_algorithm_ = accepted_digest(algorithm);
  image_digest_ = std::string(view(ASN1_STRING_get0_data(digest), ASN1_STRING_length(digest)));

  // PKCS7_verify mishandles digest algorithms it does not know, so every one is judged first.
  const STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(pkcs7_.get());
  if (sk_PKCS7_SIGNER_INFO_num(signers) != 1) throw Refusal("the signature does not have exactly one signer");
  // Called only for its refusal: the signer's digest algorithm and each one listed in md_algs must
  // be SHA-256, SHA-384 or SHA-512.
  accepted_digest(sk_PKCS7_SIGNER_INFO_value(signers, 0)->digest_alg);
  const STACK_OF(X509_ALGOR)* listed = pkcs7_->d.sign->md_algs;
  for (int i = 0; i < sk_X509_ALGOR_num(listed); ++i) accepted_digest(sk_X509_ALGOR_value(listed, i));
}

void AuthenticodeSignature::check_signed_by_signer() const {
  // The claim without its outer tag and length is passed as the detached content; PKCS7_NOVERIFY
  // skips the certificate chain, so only the signature over these bytes is checked.
  BioHandle content(BIO_new_mem_buf(signed_content_.data(), static_cast<int>(signed_content_.size())));
  if (!content || PKCS7_verify(pkcs7_.get(), nullptr, nullptr, content.get(), nullptr, PKCS7_NOVERIFY) != 1)
    throw Refusal("the signature does not verify");
}

X509* AuthenticodeSignature::signer() const {
  CertificateListHandle found(PKCS7_get0_signers(pkcs7_.get(), nullptr, 0));
  // Zero matching certificates and several are both refused.
  if (sk_X509_num(found.get()) != 1) throw Refusal("the signer's certificate is missing");
  return sk_X509_value(found.get(), 0);
}

STACK_OF(X509)* AuthenticodeSignature::certificates() const { return pkcs7_->d.sign->cert; }

std::string image_digest(std::string_view file, const PeImage& image, const EVP_MD* algorithm) {
  OpenSslHandle<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), algorithm, nullptr) != 1)
    throw Refusal("the image digest cannot be computed");
  // The ranges are fed in the order digested_ranges gives them, and the digest depends on that
  // order.
  for (const ByteRange& range : digested_ranges(image))
    EVP_DigestUpdate(context.get(), file.data() + range.offset, range.size);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) throw Refusal("the image digest cannot be computed");
  // length is the algorithm's digest size, for example 32 bytes for SHA-256.
  return std::string(view(digest, length));
}

}  // namespace torvelan::codesign
