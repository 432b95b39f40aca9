#pragma once

#include <string>

#include "base/result.h"

namespace larkspan {

// One item of the tray menu. Changes requested from another thread are carried out on the
// UI thread while the caller waits.
class TrayItem {
 public:
  virtual ~TrayItem() = default;
  virtual const std::string& id() const = 0;
  virtual Result<void> set_label(const std::string& label) = 0;
  virtual Result<void> set_enabled(bool enabled) = 0;
};

}  // namespace larkspan
