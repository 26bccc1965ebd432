/*
 * Hashes memory or a file through OpenSSL's EVP interface and renders the digest as hex. Both
 * entry points drive the same local class: construct it, call Update as often as needed, then
 * Final once. A failing digest step is remembered and surfaces as nullopt from Final.
 */
#include "engine/text/sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/log.h"

namespace qv {
namespace {

struct CtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string ToHex(const unsigned char* digest, unsigned int size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new()) {
    ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) == 1;
  }
  void Update(const void* data, std::size_t size) {
    // Once a step has failed, later ones are skipped. Empty input is skipped too, so a null
    // pointer with size 0 does not reach OpenSSL.
    if (ok_ && size > 0) ok_ = EVP_DigestUpdate(ctx_.get(), data, size) == 1;
  }
  std::optional<std::string> Final() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ok_ || EVP_DigestFinal_ex(ctx_.get(), digest, &size) != 1) return std::nullopt;
    return ToHex(digest, size);
  }

 private:
  std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx_;
  bool ok_ = false;
};

}  // namespace

// Returns an empty string on failure, unlike the 64 hex digits that empty input gives.
std::string Sha256Hex(std::string_view bytes) {
  Sha256 sha;
  sha.Update(bytes.data(), bytes.size());
  auto hex = sha.Final();
  if (!hex) {
    Log::Error("sha256: digest unavailable");
    return {};
  }
  return *hex;
}

std::optional<std::string> Sha256FileHex(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    Log::Warning("sha256: cannot open " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  Sha256 sha;
  std::vector<unsigned char> buffer(64 * 1024);
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    sha.Update(buffer.data(), got);
    if (got < buffer.size()) break;
  }
  // A short read means end of file or an error; without this check a partly read file would yield
  // a digest.
  if (std::ferror(file.get())) {
    Log::Warning("sha256: read error in " + path);
    return std::nullopt;
  }
  return sha.Final();
}

}  // namespace qv
