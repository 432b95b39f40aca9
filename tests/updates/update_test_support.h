#pragma once

#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace larkspan::testing {

namespace fs = std::filesystem;

// Starts a program found on PATH, without a shell. Its pid.
inline pid_t start_program(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + argv[0]);
  }
  return pid;
}

// Runs a program to its end; its exit status.
inline int run_program(const std::vector<std::string>& argv) {
  const pid_t pid = start_program(argv);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

// A throwaway key pair of the minisign tool; signatures come back in the base64 form that a
// release record carries.
class MinisignKey {
 public:
  explicit MinisignKey(const fs::path& folder, const std::string& name = "key")
      : public_file_(folder / (name + ".pub")), secret_file_(folder / (name + ".key")) {
    if (run_program({"minisign", "-G", "-W", "-p", public_file_.string(), "-s",
                     secret_file_.string()}) != 0) {
      throw std::runtime_error("minisign -G failed");
    }
  }

  std::string pubkey() const { return base64(read_text(public_file_)); }
  const fs::path& public_file() const { return public_file_; }

  // Signs `file`; the signature file lies beside it.
  std::string sign(const fs::path& file, const std::string& trusted_comment,
                   bool legacy = false) const {
    const auto signature_file = fs::path(file.string() + ".minisig");
    std::vector<std::string> argv{"minisign", "-S",           "-s", secret_file_.string(),
                                  "-m",       file.string(),  "-x", signature_file.string(),
                                  "-t",       trusted_comment};
    if (legacy) argv.insert(argv.begin() + 2, "-l");
    if (run_program(argv) != 0) throw std::runtime_error("minisign -S failed");
    return base64(read_text(signature_file));
  }

 private:
  fs::path public_file_;
  fs::path secret_file_;
};

}  // namespace larkspan::testing
