#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

#include "base/result.h"

namespace larkspan {

// Sets the options of one transfer and keeps the first one libcurl refuses, so that a libcurl
// built without an option (the https-only rules above all) fails the transfer instead of
// running it without that rule. Options after a refused one are not set.
class EasyOptions {
 public:
  explicit EasyOptions(CURL* easy) : easy_(easy) {}

  template <typename Value>
  void set(CURLoption option, Value value) {
    if (refused_) return;
    if (const CURLcode code = curl_easy_setopt(easy_, option, value); code != CURLE_OK) {
      refused_ = refusal(option, code);
    }
  }

  // Every option set, or the first refusal.
  Result<void> result() const;

 private:
  static std::string refusal(CURLoption option, CURLcode code);

  CURL* easy_;
  std::optional<std::string> refused_;
};

}  // namespace larkspan
