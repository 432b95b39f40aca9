/*
 * Turns the first option refusal kept by EasyOptions into error text, naming the option from
 * libcurl's option table or, when absent there, by its number.
 */
#include "platform/curl/easy_options.h"

namespace larkspan {

Result<void> EasyOptions::result() const {
  if (refused_) return Error{*refused_};
  return {};
}

std::string EasyOptions::refusal(CURLoption option, CURLcode code) {
  const curl_easyoption* known = curl_easy_option_by_id(option);
  const std::string name =
      known != nullptr ? std::string(known->name) : "number " + std::to_string(option);
  return "the HTTP client refused its option " + name + ": " + curl_easy_strerror(code);
}

}  // namespace larkspan
