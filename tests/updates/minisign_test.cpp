/*
 * Tests verify_minisign on base64-encoded key and signature texts made two ways: by the
 * MinisignKey helper, in its default and legacy forms, and by LegacySignature, which builds legacy
 * texts itself with libsodium. Cases cover the version named in the trusted comment, changed
 * bytes, a foreign key or key id, Windows line ends and malformed texts. Both fixtures call
 * sodium_init in SetUp, before any other libsodium call.
 */
#include "updates/minisign.h"

#include <gtest/gtest.h>

#include <array>

#include "updates/update_test_support.h"

namespace larkspan {
namespace {

using testing::base64;
using testing::MinisignKey;
using testing::TempFolder;

std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class MinisignVerify : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }

  // MinisignKey signs a file path, so the package is written out first; each call overwrites the
  // same file.
  std::string sign(const std::string& comment, bool legacy = false) const {
    testing::write_text(folder_ / "package.msi", package_);
    return key_.sign(folder_ / "package.msi", comment, legacy);
  }

  TempFolder folder_;
  MinisignKey key_{folder_.path()};
  const std::string package_ = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "payload";
};

struct CommentCase {
  friend void PrintTo(const CommentCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  const char* trusted_comment;
  bool accepted;
};

class MinisignSignedVersion : public MinisignVerify,
                              public ::testing::WithParamInterface<CommentCase> {};

TEST_P(MinisignSignedVersion, MustNameTheReleaseVersionWhenItNamesOne) {
  const auto signature = sign(GetParam().trusted_comment);
  const auto verified = verify_minisign(as_bytes(package_), key_.pubkey(), signature, "0.2.3");
  EXPECT_EQ(verified.ok(), GetParam().accepted) << (verified ? "" : verified.error().message);
}

// Rows show the rule: only a tab-separated part starting with "version:" counts, the first such
// part wins, its value must equal "0.2.3" as plain text, and a comment without one is accepted.
INSTANTIATE_TEST_SUITE_P(
    Comments, MinisignSignedVersion,
    ::testing::Values(
        CommentCase{"no_version_part", "timestamp:1760000000\tfile:package.msi", true},
        CommentCase{"same_version", "timestamp:1\tversion:0.2.3\tfile:p", true},
        CommentCase{"other_version", "timestamp:1\tversion:0.2.4", false},
        CommentCase{"leading_v_compared_as_text", "version:v0.2.3", false},
        CommentCase{"build_metadata_differs", "version:0.2.3+b1", false},
        CommentCase{"first_version_part_counts", "version:0.2.3\tversion:9.9.9", true},
        CommentCase{"version_not_at_part_start", "x version:0.2.4", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MinisignVerify, AcceptsTheSignedBytesOnly) {
  const auto signature = sign("timestamp:1");
  EXPECT_TRUE(verify_minisign(as_bytes(package_), key_.pubkey(), signature, "0.2.3").ok());
  auto changed = package_;
  // Index 9 falls in "payload" after the eight leading bytes, so 'a' (0x61) becomes 0x60.
  changed[9] ^= 0x01;
  EXPECT_FALSE(verify_minisign(as_bytes(changed), key_.pubkey(), signature, "0.2.3").ok());
}

TEST_F(MinisignVerify, RejectsASignatureOfAnotherKey) {
  const MinisignKey other(folder_.path(), "other");
  testing::write_text(folder_ / "package.msi", package_);
  const auto signature = other.sign(folder_ / "package.msi", "timestamp:1");
  EXPECT_FALSE(verify_minisign(as_bytes(package_), key_.pubkey(), signature, "0.2.3").ok());
}

// Base64 decodes to fewer bytes than its text, so a buffer the input's size is always enough; it
// is then cut to the decoded length.
std::string from_base64(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                    text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  bytes.resize(length);
  return bytes;
}

TEST_F(MinisignVerify, RejectsTheRightKeyUnderAnotherKeyId) {
  // The public key file is a comment line and a key line: algorithm (2 bytes), key id, key.
  std::string file = from_base64(key_.pubkey());
  // The key line is the second line of the decoded file.
  const auto line_start = file.find('\n') + 1;
  const auto line_length = file.find('\n', line_start) - line_start;
  std::string key_line = from_base64(file.substr(line_start, line_length));
  // Index 2 is the first key id byte; the key itself is unchanged, so only the id check can tell,
  // with its own message.
  key_line[2] = static_cast<char>(key_line[2] ^ 1);
  file.replace(line_start, line_length, base64(key_line));

  const auto verified =
      verify_minisign(as_bytes(package_), base64(file), sign("version:0.2.3"), "0.2.3");
  ASSERT_FALSE(verified.ok());
  EXPECT_EQ(verified.error().message, "the package was signed with another key");
}

// Key and signature files saved on Windows end their lines with "\r\n".
TEST_F(MinisignVerify, AcceptsFilesWithWindowsLineEnds) {
  const auto windows_line_ends = [](const std::string& file_base64) {
    std::string text = from_base64(file_base64);
    // Each '\r' goes before a '\n', pushing that '\n' one place right, so the next search starts
    // at at + 2; for "a\nb\n" the inserts land at 1 and then 4.
    for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
      text.insert(at, "\r");
    }
    return base64(text);
  };
  const auto signature = sign("timestamp:1\tversion:0.2.3");
  const struct {
    const char* name;
    std::string pubkey;
    std::string signature;
  } cases[] = {
      {"key", windows_line_ends(key_.pubkey()), signature},
      {"signature", key_.pubkey(), windows_line_ends(signature)},
      {"both", windows_line_ends(key_.pubkey()), windows_line_ends(signature)},
  };
  for (const auto& c : cases) {
    const auto verified = verify_minisign(as_bytes(package_), c.pubkey, c.signature, "0.2.3");
    EXPECT_TRUE(verified.ok()) << c.name << ": " << (verified ? "" : verified.error().message);
  }
}

TEST_F(MinisignVerify, AcceptsTheToolsLegacyFormat) {
  const auto signature = sign("version:0.2.3", true);
  EXPECT_TRUE(verify_minisign(as_bytes(package_), key_.pubkey(), signature, "0.2.3").ok());
}

// Legacy signatures made here: Ed25519 straight over the bytes, marker "Ed".
class LegacySignature : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key_.data(), secret_key_.data());
    // A fresh keypair and a random eight-byte key id for each test.
    randombytes_buf(key_id_.data(), key_id_.size());
  }

  std::string pubkey() const {
    // The key line is "Ed", the id and the public key, base64-encoded under an untrusted comment;
    // the whole text is then base64-encoded, as verify_minisign takes it.
    const std::string line = "Ed" + text(key_id_) + text(public_key_);
    return base64("untrusted comment: test key\n" + base64(line) + "\n");
  }

  // comment is the text the signature shows, signed_comment the text the global signature covers;
  // passing different ones gives a comment changed after signing.
  std::string signature(const std::string& data, const std::string& comment,
                        const std::string& signed_comment) const {
    std::array<std::uint8_t, crypto_sign_BYTES> sig;
    crypto_sign_detached(sig.data(), nullptr, as_bytes(data).data(), data.size(),
                         secret_key_.data());
    // The global signature covers the data signature followed by the trusted comment, so changing
    // either breaks it.
    const std::string global_input = text(sig) + signed_comment;
    std::array<std::uint8_t, crypto_sign_BYTES> global;
    crypto_sign_detached(global.data(), nullptr, as_bytes(global_input).data(), global_input.size(),
                         secret_key_.data());
    // Four lines: untrusted comment, base64 of marker, id and signature, the trusted comment, then
    // base64 of the global signature.
    return base64("untrusted comment: sig\n" + base64("Ed" + text(key_id_) + text(sig)) +
                  "\ntrusted comment: " + comment + "\n" + base64(text(global)) + "\n");
  }

  template <std::size_t N>
  static std::string text(const std::array<std::uint8_t, N>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), N};
  }

  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key_;
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key_;
  std::array<std::uint8_t, 8> key_id_;
};

TEST_F(LegacySignature, VerifiesOverTheBytesAndTheTrustedComment) {
  const std::string data = "MZ legacy installer";
  EXPECT_TRUE(verify_minisign(as_bytes(data), pubkey(),
                              signature(data, "version:0.2.3", "version:0.2.3"), "0.2.3")
                  .ok());
  EXPECT_FALSE(verify_minisign(as_bytes(data), pubkey(),
                               signature(data, "version:0.2.3", "version:0.2.4"), "0.2.3")
                   .ok())
      << "a trusted comment changed after signing";
  // data + "!" is not the signed data, so the data signature must fail.
  EXPECT_FALSE(
      verify_minisign(as_bytes(data + "!"), pubkey(), signature(data, "c", "c"), "0.2.3").ok());
}

TEST_F(LegacySignature, MalformedKeyOrSignatureTextsFail) {
  const std::string data = "MZ";
  const auto good = signature(data, "c", "c");
  // Where the text of an otherwise sound key or signature starts its first comment.
  const std::size_t kCommentStart = std::string_view("untrusted comment: ").size();
  // key_without_padding cuts at the first '=': the key text is 28 + 56 + 1 = 85 bytes, and 85 = 3
  // × 28 + 1 leaves a base64 ending in "==". 0xc0 never starts valid UTF-8, and the key line
  // "Ed1234" is 6 bytes, short of 2 + 8 + 32.
  const struct {
    const char* name;
    std::string pubkey;
    std::string signature;
  } cases[] = {
      {"key_not_base64", "not base64!", good},
      {"key_without_padding", pubkey().substr(0, pubkey().find('=')), good},
      {"signature_not_base64", pubkey(), "%%%%"},
      {"signature_not_utf8", pubkey(), base64("untrusted comment: \xff\n")},
      {"signature_comment_not_utf8", pubkey(),
       base64(from_base64(good).replace(kCommentStart, 3, "\xff"))},
      {"key_comment_not_utf8", base64(from_base64(pubkey()).replace(kCommentStart, 4, "\xc0\xaf")),
       good},
      {"signature_too_few_lines", pubkey(), base64("untrusted comment: x\nRWQ=\n")},
      {"key_wrong_length", base64("untrusted comment: k\n" + base64("Ed1234") + "\n"), good},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(verify_minisign(as_bytes(data), c.pubkey, c.signature, "0.2.3").ok()) << c.name;
  }
}

}  // namespace
}  // namespace larkspan
