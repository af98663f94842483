#include "platform/signer_trust.hpp"

#include <openssl/crypto.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include "platform/codesign_refusal.hpp"
#include "platform/openssl_handles.hpp"

namespace torvelan::codesign {
namespace {

StoreHandle trust_store(const std::string& ca_file) {
  StoreHandle store(X509_STORE_new());
  if (!store) throw Refusal("the trusted certificates cannot be read");
  const int loaded = ca_file.empty() ? X509_STORE_set_default_paths(store.get())
                                     : X509_STORE_load_file(store.get(), ca_file.c_str());
  if (loaded != 1) throw Refusal("the trusted certificates cannot be read");
  return store;
}

// A certificate's extended key usage limits every certificate it issues, as the Windows chain
// engine has it: an issuer that names usages must name code signing (or any usage). An issuer
// without the extension limits nothing.
void check_issuers_allow_code_signing(STACK_OF(X509)* chain) {
  for (int i = 1; i < sk_X509_num(chain); ++i) {
    X509* issuer = sk_X509_value(chain, i);
    if (!(X509_get_extension_flags(issuer) & EXFLAG_XKUSAGE)) continue;
    if (!(X509_get_extended_key_usage(issuer) & (XKU_CODE_SIGN | XKU_ANYEKU)))
      throw Refusal("the signer's chain is not for code signing");
  }
}

// Validity dates are checked for every certificate of the chain: an expired signer is refused
// even when its signature was made in time, since no timestamp is honoured.
void check_chain(X509* signer, STACK_OF(X509)* carried, const std::string& ca_file) {
  const StoreHandle store = trust_store(ca_file);
  StoreContextHandle context(X509_STORE_CTX_new());
  if (!context || X509_STORE_CTX_init(context.get(), store.get(), signer, carried) != 1)
    throw Refusal("the signer's chain cannot be checked");
  if (X509_verify_cert(context.get()) != 1)
    throw Refusal(std::string("the signer's chain does not verify: ") +
                  X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get())));
  check_issuers_allow_code_signing(X509_STORE_CTX_get0_chain(context.get()));
}

// OpenSSL 3.0 has no code-signing purpose to verify against, so the usages are read here. A
// certificate without extended key usage counts in OpenSSL as good for anything; not here.
void check_code_signing(X509* signer) {
  const bool has_extended_usage = X509_get_extension_flags(signer) & EXFLAG_XKUSAGE;
  if (!has_extended_usage || !(X509_get_extended_key_usage(signer) & XKU_CODE_SIGN) ||
      !(X509_get_key_usage(signer) & KU_DIGITAL_SIGNATURE))
    throw Refusal("the signer's certificate is not for code signing");
}

std::string common_name(X509* certificate) {
  const X509_NAME* subject = X509_get_subject_name(certificate);
  const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  if (index < 0 || X509_NAME_get_index_by_NID(subject, NID_commonName, index) >= 0)
    throw Refusal("the signer's certificate does not name one publisher");
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
  if (length < 0) throw Refusal("the signer's certificate does not name one publisher");
  std::string name(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  return name;
}

}  // namespace

void check_signer(X509* signer, STACK_OF(X509)* carried, const TrustPolicy& policy) {
  check_chain(signer, carried, policy.ca_file);
  check_code_signing(signer);
  if (common_name(signer) != policy.publisher) throw Refusal("the signer's certificate names another publisher");
}

}  // namespace torvelan::codesign
