#include "common/sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

#include "common/hex_digest.h"

namespace tavelu {

struct Sha256::Context {
  EVP_MD_CTX* context = nullptr;
};

namespace {

// libcrypto fails here only when it cannot allocate; like every other
// allocation failure, that ends the program.
void require(int ok) {
  if (ok != 1) std::abort();
}

// Fetched once: naming the digest on each start makes libcrypto look it up
// under a lock that hashers on several threads then queue for.
const EVP_MD* sha256_method() {
  static const EVP_MD* const fetched = [] {
    const EVP_MD* method = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    return method != nullptr ? method : EVP_sha256();
  }();
  return fetched;
}

}  // namespace

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  context_->context = EVP_MD_CTX_new();
  if (context_->context == nullptr) std::abort();
  require(EVP_DigestInit_ex(context_->context, sha256_method(), nullptr));
}

Sha256::~Sha256() {
  if (context_ != nullptr) EVP_MD_CTX_free(context_->context);
}

Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&& other) noexcept {
  if (this != &other) {
    if (context_ != nullptr) EVP_MD_CTX_free(context_->context);
    context_ = std::move(other.context_);
  }
  return *this;
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) require(EVP_DigestUpdate(context_->context, bytes.data(), bytes.size()));
}

void Sha256::update(std::string_view text) {
  if (!text.empty()) require(EVP_DigestUpdate(context_->context, text.data(), text.size()));
}

Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  require(EVP_DigestFinal_ex(context_->context, digest.data(), &length));
  require(EVP_DigestInit_ex(context_->context, sha256_method(), nullptr));
  return digest;
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

Sha256Digest sha256_digest(std::string_view bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

std::string sha256_hex(std::string_view bytes) { return hex_digest_string(sha256_digest(bytes)); }

}  // namespace tavelu
