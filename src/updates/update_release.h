#pragma once

#include <optional>
#include <string>

#include "updates/update_service.h"

namespace larkspan {

// A newer release found by the check, with what downloading and installing need.
struct UpdateRelease {
  std::string version;  // canonical: no leading "v"
  std::string current_version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string download_url;
  std::string signature;
  UpdateService service;
};

}  // namespace larkspan
