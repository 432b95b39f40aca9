/*
 * Checks that UpdateSettings::from_json reads the endpoints, the pubkey and the windows install
 * options from an updater object, leaving installer arguments empty when absent, and fails on
 * settings it cannot use.
 */
#include "platform/updater/update_settings.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

using Json = nlohmann::ordered_json;

TEST(UpdateSettings, ReadsTheShellsUpdaterObjectAndDefaultsTheRest) {
  const auto settings = UpdateSettings::from_json(Json::parse(
      R"({"endpoints":["https://releases.test/desktop/latest.json"],"pubkey":"a2V5",
          "windows":{"installMode":"passive"}})"));
  ASSERT_TRUE(settings.ok());
  EXPECT_EQ(settings.value().endpoints,
            std::vector<std::string>{"https://releases.test/desktop/latest.json"});
  EXPECT_EQ(settings.value().pubkey, "a2V5");
  EXPECT_EQ(settings.value().install_mode, InstallMode::Passive);
  EXPECT_TRUE(settings.value().installer_args.empty());

  // Quiet mode with installer arguments, which are kept in the order given.
  const auto quiet = UpdateSettings::from_json(Json::parse(
      R"({"endpoints":["https://r.test/x"],"pubkey":"k",
          "windows":{"installMode":"quiet","installerArgs":["/L*V","log.txt"]}})"));
  ASSERT_TRUE(quiet.ok());
  EXPECT_EQ(quiet.value().install_mode, InstallMode::Quiet);
  EXPECT_EQ(quiet.value().installer_args, (std::vector<std::string>{"/L*V", "log.txt"}));
}

TEST(UpdateSettings, UnusableSettingsFail) {
  // In order: no endpoints, an empty endpoint list, an endpoint that is not https, no pubkey, and
  // an unknown install mode.
  for (const char* text : {
           R"({"pubkey":"k"})",
           R"({"endpoints":[],"pubkey":"k"})",
           R"({"endpoints":["http://r.test/x"],"pubkey":"k"})",
           R"({"endpoints":["https://r.test/x"]})",
           R"({"endpoints":["https://r.test/x"],"pubkey":"k","windows":{"installMode":"loud"}})",
       }) {
    EXPECT_FALSE(UpdateSettings::from_json(Json::parse(text)).ok()) << text;
  }
}

}  // namespace
}  // namespace larkspan
