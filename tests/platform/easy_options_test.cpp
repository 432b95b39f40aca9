/*
 * Checks that EasyOptions, applied to one libcurl easy handle, keeps the first option libcurl
 * refuses and reports it from result(). The option is named without its CURLOPT_ prefix, or by its
 * number past the long-option base when libcurl does not know it.
 */
#include "platform/curl/easy_options.h"

#include <gtest/gtest.h>

#include <memory>

namespace larkspan {
namespace {

// A long option that no libcurl has.
const auto kUnknownOption = static_cast<CURLoption>(CURLOPTTYPE_LONG + 999);

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

class EasyOptionsTest : public ::testing::Test {
 protected:
  // Declared before options_ so the handle exists when options_ is built, and is cleaned up only
  // after options_ is gone.
  std::unique_ptr<CURL, EasyDeleter> easy_{curl_easy_init()};
  EasyOptions options_{easy_.get()};
};

TEST_F(EasyOptionsTest, OptionsThatAllTakeLeaveTheTransferToRun) {
  options_.set(CURLOPT_URL, "https://example.test/");
  options_.set(CURLOPT_PROTOCOLS_STR, "https");
  options_.set(CURLOPT_MAXREDIRS, 10L);
  EXPECT_TRUE(options_.result().ok());
}

TEST_F(EasyOptionsTest, TheFirstRefusedOptionFailsTheTransfer) {
  options_.set(CURLOPT_URL, "https://example.test/");
  options_.set(CURLOPT_PROTOCOLS_STR, "no-such-protocol");
  // This unknown option fails too, but it comes after the refused protocol list, so the message
  // below still names only PROTOCOLS_STR.
  options_.set(kUnknownOption, 1L);
  const auto result = options_.result();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message,
            "the HTTP client refused its option PROTOCOLS_STR: " +
                std::string(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL)));
}

TEST_F(EasyOptionsTest, AnOptionThisLibcurlDoesNotKnowIsNamedByNumber) {
  options_.set(kUnknownOption, 1L);
  const auto result = options_.result();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "the HTTP client refused its option number 999: " +
                                        std::string(curl_easy_strerror(CURLE_UNKNOWN_OPTION)));
}

}  // namespace
}  // namespace larkspan
