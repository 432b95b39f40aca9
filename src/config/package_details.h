#pragma once

#include <string>

#include "base/semantic_version.h"

namespace larkspan {

struct PackageDetails {
  std::string name;
  SemanticVersion version;  // what the update check compares against
  std::string authors;
  std::string description;
  std::string package_name;
};

}  // namespace larkspan
