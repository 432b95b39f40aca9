#pragma once

#include <string>
#include <vector>

namespace larkspan {

// The installer kind this build was packaged for.
enum class BundleType { Deb, Rpm, AppImage, Msi, Nsis, Unknown };

// Who asks for updates: the shell's version and the platform it runs on.
struct UpdateIdentity {
  std::string current_version;
  std::string target = "windows";
  std::string arch = "x86_64";
  BundleType bundle_type = BundleType::Msi;

  // The platform keys of the release record, in the order they are tried.
  std::vector<std::string> platform_keys() const;
};

std::string bundle_type_name(BundleType type);

}  // namespace larkspan
