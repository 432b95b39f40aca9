/*
 * Checks a package against a minisign public key and signature, each given as base64 of its whole
 * text file. decode_lines turns each input into lines, and read_public_key and read_signature pull
 * fixed-size binary fields out of the second and fourth lines. verify_minisign then checks, in
 * order: the key ids match, the signature over the data verifies (over its BLAKE2b-512 digest for
 * the hashed kind), and the global signature over signature plus comment text verifies. Last, a
 * version named in the comment must match the release. libsodium is started on every call before
 * any of this.
 */
#include "updates/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/semantic_version.h"
#include "base/utf8.h"

namespace larkspan {
namespace {

// Key ids are compared byte for byte, and a signature whose id differs from the key's is refused
// before any cryptographic check.
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

using KeyId = std::array<std::uint8_t, kKeyIdBytes>;

struct PublicKey {
  KeyId key_id;
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> key;
};

struct Signature {
  bool hashed;
  KeyId key_id;
  std::array<std::uint8_t, crypto_sign_BYTES> signature;
  std::string trusted_comment;
  std::array<std::uint8_t, crypto_sign_BYTES> global_signature;
};

// The base64 text, decoded and checked to be UTF-8, cut into lines.
std::optional<std::vector<std::string>> decode_lines(std::string_view base64) {
  const auto bytes = decode_base64(base64);
  if (!bytes) return std::nullopt;
  const std::string text(bytes->begin(), bytes->end());
  if (!is_valid_utf8(text)) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  // start may equal text.size(), so the text after the last newline becomes a line even when
  // empty: "a\nb" gives "a","b", "a\n" gives "a","", and empty text gives one empty line. Cutting
  // a trailing carriage return makes CRLF files read the same.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> decode_exact(std::string_view base64) {
  const auto bytes = decode_base64(base64);
  // The decoded length must equal N exactly; a longer or shorter decode is refused, never
  // truncated or padded.
  if (!bytes || bytes->size() != N) return std::nullopt;
  std::array<std::uint8_t, N> out;
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return out;
}

std::optional<PublicKey> read_public_key(std::string_view base64) {
  const auto lines = decode_lines(base64);
  if (!lines || lines->size() < 2 || !(*lines)[0].starts_with(kUntrustedPrefix)) {
    return std::nullopt;
  }
  // The second line holds 2 algorithm bytes, the 8-byte key id and the 32-byte Ed25519 key, 42
  // bytes in all, and the algorithm bytes must be "Ed".
  const auto raw = decode_exact<2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES>((*lines)[1]);
  if (!raw || (*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::copy_n(raw->begin() + 2, kKeyIdBytes, key.key_id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdBytes, key.key.size(), key.key.begin());
  return key;
}

std::optional<Signature> read_signature(std::string_view base64) {
  const auto lines = decode_lines(base64);
  if (!lines || lines->size() < 4 || !(*lines)[0].starts_with(kUntrustedPrefix) ||
      !(*lines)[2].starts_with(kTrustedPrefix)) {
    return std::nullopt;
  }
  // The second line decodes to 2 algorithm bytes, the 8-byte key id and the 64-byte signature, 74
  // bytes in all. The fourth line is the bare 64-byte global signature. Both must decode before
  // either is used.
  const auto raw = decode_exact<2 + kKeyIdBytes + crypto_sign_BYTES>((*lines)[1]);
  const auto global = decode_exact<crypto_sign_BYTES>((*lines)[3]);
  if (!raw || !global || (*raw)[0] != 'E') return std::nullopt;
  const char kind = static_cast<char>((*raw)[1]);
  // An algorithm of "ED" marks a signature over the BLAKE2b digest of the data, and "Ed" one over
  // the data itself; any other second byte is refused.
  if (kind != 'D' && kind != 'd') return std::nullopt;
  Signature signature;
  signature.hashed = kind == 'D';
  std::copy_n(raw->begin() + 2, kKeyIdBytes, signature.key_id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdBytes, crypto_sign_BYTES, signature.signature.begin());
  // Only the text after the prefix is kept, because that text, appended to the signature bytes, is
  // what the global signature covers.
  signature.trusted_comment = (*lines)[2].substr(kTrustedPrefix.size());
  signature.global_signature = *global;
  return signature;
}

bool verify_data(std::span<const std::uint8_t> data, const Signature& signature,
                 const PublicKey& key) {
  if (!signature.hashed) {
    return crypto_sign_verify_detached(signature.signature.data(), data.data(), data.size(),
                                       key.key.data()) == 0;
  }
  // crypto_generichash_BYTES_MAX is 64, so this is an unkeyed BLAKE2b-512 digest, the value a
  // hashed signature was made over.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest;
  crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
  return crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                     key.key.data()) == 0;
}

bool verify_global(const Signature& signature, const PublicKey& key) {
  // The global signature covers the 64 signature bytes followed by the comment text, so changing
  // either the comment or the data signature makes it fail.
  std::vector<std::uint8_t> signed_part(signature.signature.begin(), signature.signature.end());
  signed_part.insert(signed_part.end(), signature.trusted_comment.begin(),
                     signature.trusted_comment.end());
  return crypto_sign_verify_detached(signature.global_signature.data(), signed_part.data(),
                                     signed_part.size(), key.key.data()) == 0;
}

// The text after "version:" in the first tab-separated part that starts with it.
std::optional<std::string_view> signed_version(std::string_view comment) {
  // Example: "timestamp:1\tversion:1.2.0" first tries "timestamp:1", drops it and the tab, then
  // returns "1.2.0". An empty comment, or one with no part starting with the prefix, gives
  // nothing.
  constexpr std::string_view kPrefix = "version:";
  while (true) {
    const auto tab = comment.find('\t');
    const auto part = comment.substr(0, tab);
    if (part.starts_with(kPrefix)) return part.substr(kPrefix.size());
    if (tab == std::string_view::npos) return std::nullopt;
    comment.remove_prefix(tab + 1);
  }
}

bool same_version(std::string_view signed_text, std::string_view release_text) {
  const auto signed_version = SemanticVersion::parse(signed_text);
  const auto release_version = SemanticVersion::parse(release_text);
  // When both sides parse, they are compared as semantic versions. If either side fails to parse,
  // the two texts must match exactly.
  if (signed_version && release_version) return *signed_version == *release_version;
  return signed_text == release_text;
}

}  // namespace

Result<void> verify_minisign(std::span<const std::uint8_t> data, std::string_view pubkey,
                             std::string_view signature, std::string_view release_version) {
  // sodium_init must succeed before any other libsodium call; calling it again after a success
  // does no harm.
  if (sodium_init() < 0) return Error{"the crypto library cannot start"};
  const auto key = read_public_key(pubkey);
  if (!key) return Error{"the public key is not a minisign public key"};
  const auto sig = read_signature(signature);
  if (!sig) return Error{"the signature is not a minisign signature"};
  // A key id mismatch ends the check before any signature is verified, and the data signature is
  // checked before the global one.
  if (sig->key_id != key->key_id) return Error{"the package was signed with another key"};
  if (!verify_data(data, *sig, *key)) return Error{"the package signature does not verify"};
  if (!verify_global(*sig, *key)) return Error{"the trusted comment signature does not verify"};
  // A comment without a version part passes. A version part that differs from the release fails,
  // and the error names the signed version.
  if (const auto version = signed_version(sig->trusted_comment);
      version && !same_version(*version, release_version)) {
    return Error{"the package was signed for version " + std::string(*version)};
  }
  return {};
}

}  // namespace larkspan
