/*
 * Names the bundle types and builds the platform keys that a release record's platforms map is
 * searched with, most specific first.
 */
#include "updates/update_identity.h"

namespace larkspan {

std::string bundle_type_name(BundleType type) {
  switch (type) {
    case BundleType::Deb:
      return "deb";
    case BundleType::Rpm:
      return "rpm";
    case BundleType::AppImage:
      return "appimage";
    case BundleType::Msi:
      return "msi";
    case BundleType::Nsis:
      return "nsis";
    case BundleType::Unknown:
      break;
  }
  return "unknown";
}

std::vector<std::string> UpdateIdentity::platform_keys() const {
  const std::string platform = target + "-" + arch;
  if (bundle_type == BundleType::Unknown) return {platform};
  // With the defaults this gives windows-x86_64-msi, then windows-x86_64; with an unknown bundle
  // type it gives only windows-x86_64.
  return {platform + "-" + bundle_type_name(bundle_type), platform};
}

}  // namespace larkspan
