/*
 * Checks that a default UpdateIdentity fills endpoint templates, with placeholders written
 * percent-encoded or in plain braces, and that it lists platform keys most specific first.
 */
#include "updates/endpoint_template.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

TEST(EndpointTemplate, FillsEncodedPlaceholdersThenPlainOnes) {
  UpdateIdentity identity;
  // The '+' and the 0x7f byte must reach the URL encoded, as %2B and %7F.
  identity.current_version = "0.2.2+b\x7f";
  EXPECT_EQ(expand_endpoint_template(
                "https://r.test/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/"
                "%7B%7Bcurrent_version%7D%7D?b={{bundle_type}}&t={{target}}&again={{target}}",
                identity),
            "https://r.test/windows/x86_64/0.2.2%2Bb%7F?b=msi&t=windows&again=windows");
  EXPECT_EQ(expand_endpoint_template("https://r.test/desktop/latest.json", identity),
            "https://r.test/desktop/latest.json");
}

TEST(UpdateIdentity, TriesTheBundleKeyBeforeThePlatformKey) {
  UpdateIdentity identity;
  EXPECT_EQ(identity.platform_keys(),
            (std::vector<std::string>{"windows-x86_64-msi", "windows-x86_64"}));
  identity.bundle_type = BundleType::Unknown;
  EXPECT_EQ(identity.platform_keys(), std::vector<std::string>{"windows-x86_64"});
}

}  // namespace
}  // namespace larkspan
