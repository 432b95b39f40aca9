/*
 * Builds the shell context from the embedded asset table and an in-memory icon source, then checks
 * the main window, the identity, the updater plugin text and its typed form, the package fields,
 * the table sizes and the default window icon. The icon source records each size it is asked to
 * load in `requests`. That lets the icon tests see which size build_context chose from the size
 * the source reports.
 */
#include "config/shell_context.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "config/build_values.h"
#include "config/icon_group.h"
#include "support/in_memory_icon_source.h"

namespace larkspan {
namespace {

using testing::InMemoryIconSource;

// Each test builds its own context from an icon source that reports 32 by 32.
ShellContext built() {
  InMemoryIconSource icons({32, 32});
  return build_context(AssetTable::embedded(), icons);
}

TEST(BuildContext, SetsIdentityAndTheMainWindow) {
  const auto context = built();
  const auto& config = context.config;
  EXPECT_EQ(config.product_name, "Larkspan");
  EXPECT_EQ(config.version, "0.2.2");
  EXPECT_EQ(config.identifier, "in.vantorel.larkspan");
  ASSERT_EQ(config.window_specs.size(), 1u);
  const auto& window = config.window_specs.front();
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Larkspan");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(std::pair(window.width, window.height), std::pair(1280.0, 832.0));
  EXPECT_EQ(window.min_width, 380.0);
  EXPECT_EQ(window.min_height, 560.0);
  EXPECT_TRUE(window.center);
  EXPECT_FALSE(window.visible);
  EXPECT_TRUE(window.create);
  EXPECT_FALSE(window.use_https_scheme);
  EXPECT_FALSE(window.incognito);
  EXPECT_EQ(config.build.frontend_dir, "../dist");
  EXPECT_EQ(config.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                           "icons/128x128@2x.png",
                                                           "icons/icon.icns", "icons/icon.ico"}));
}

TEST(BuildContext, UpdaterSettingsKeepTheirOrder) {
  const auto context = built();
  ASSERT_EQ(context.config.plugins.size(), 1u);
  const auto& updater = context.config.plugins.at("updater");
  // The whole dump() text is compared, so key order and spacing matter. The endpoint and key come
  // from the build values rather than literals.
  const std::string expected = R"({"endpoints":[")" + std::string(update_endpoint()) +
                               R"("],"pubkey":")" + std::string(update_pubkey()) +
                               R"(","windows":{"installMode":"passive"}})";
  EXPECT_EQ(updater.dump(), expected);
}

TEST(BuildContext, ChecksTheUpdaterSettingsOnceIntoTheirTypedForm) {
  const auto context = built();
  // On failure the refusal's message is printed, to show why the plugin settings did not check.
  ASSERT_TRUE(context.update_settings.ok()) << context.update_settings.error().message;
  const UpdateSettings& settings = context.update_settings.value();
  EXPECT_EQ(settings.endpoints, std::vector<std::string>{std::string(update_endpoint())});
  EXPECT_EQ(settings.pubkey, update_pubkey());
  EXPECT_EQ(settings.install_mode, InstallMode::Passive);
  EXPECT_TRUE(settings.installer_args.empty());
}

TEST(BuildContext, ProductValuesAreTheDefaults) {
  EXPECT_EQ(app_origin(), "https://app.vantorel.in");
  EXPECT_EQ(update_endpoint(), "https://releases.vantorel.in/desktop/latest.json");
  // Only the key's length is pinned, not its text.
  EXPECT_EQ(update_pubkey().size(), 152u);
}

TEST(BuildContext, PackageAndTables) {
  const auto context = built();
  EXPECT_EQ(context.package.name, "Larkspan");
  EXPECT_EQ(context.package.version, *SemanticVersion::parse("0.2.2"));
  EXPECT_EQ(context.package.version.to_string(), "0.2.2");
  EXPECT_EQ(context.package.authors, "Vantorel");
  EXPECT_EQ(context.package.description, "Larkspan desktop shell");
  EXPECT_EQ(context.package.package_name, "larkspan");
  EXPECT_EQ(context.manifests.size(), 17u);
  EXPECT_EQ(context.grants.size(), 114u);
  EXPECT_EQ(context.authority.grants().size(), 114u);
  EXPECT_TRUE(context.authority.denied().empty());
  EXPECT_TRUE(context.authority.guard_shell_commands());
  EXPECT_EQ(context.assets.entries().size(), 2u);
  const auto server = context.grants.at("set_reminders").at(1).origin.url_pattern;
  ASSERT_TRUE(server);
  EXPECT_EQ(server->text(), "https://app.vantorel.in/*");
}

// One row: the size the icon source reports, and the size build_context is expected to request and
// load.
struct IconSizeCase {
  const char* name;
  std::pair<int, int> reported;
  std::pair<int, int> loaded;
};

// Names the row in test output.
void PrintTo(const IconSizeCase& row, std::ostream* out) {
  *out << row.name;
}

class DefaultWindowIcon : public ::testing::TestWithParam<IconSizeCase> {};

TEST_P(DefaultWindowIcon, LoadsAtTheLargeIconSize) {
  const auto& c = GetParam();
  InMemoryIconSource icons(c.reported);
  const auto context = build_context(AssetTable::embedded(), icons);
  // Exactly one load is requested. A reported side of zero or below falls back to 32 on that side
  // alone, so {0, 40} loads {32, 40} and {64, -1} loads {64, 32}.
  ASSERT_EQ(icons.requests, (std::vector{c.loaded}));
  ASSERT_TRUE(context.default_window_icon);
  EXPECT_EQ(context.default_window_icon->width, static_cast<std::uint32_t>(c.loaded.first));
  EXPECT_EQ(context.default_window_icon->height, static_cast<std::uint32_t>(c.loaded.second));
}

// The last argument names each case after its row, so a failure is reported as, for example,
// zero_width.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultWindowIcon,
                         ::testing::Values(IconSizeCase{"reported", {48, 48}, {48, 48}},
                                           IconSizeCase{"zero_width", {0, 40}, {32, 40}},
                                           IconSizeCase{"negative_height", {64, -1}, {64, 32}},
                                           IconSizeCase{"both_unset", {0, 0}, {32, 32}}),
                         [](const auto& row) { return std::string(row.param.name); });

// The false argument makes the icon source fail to load, and the context then has no default
// window icon.
TEST(DefaultWindowIcon, AbsentWhenItCannotBeLoaded) {
  InMemoryIconSource icons({32, 32}, false);
  EXPECT_FALSE(context_thread_body(AssetTable::embedded(), icons).default_window_icon);
}

TEST(IconGroup, HoldsSixSquarePngsInOrder) {
  std::vector<int> sizes;
  for (const auto& image : icon_group()) {
    sizes.push_back(image.size);
    // More than 24 bytes keeps the signature and the header chunk's width field in range. Byte 1
    // is the 'P' of the PNG signature.
    ASSERT_GT(image.png.size(), 24u);
    EXPECT_EQ(image.png[1], 'P');
    // The PNG header's width is the size the group lists it under.
    EXPECT_EQ(image.png[19], image.size & 0xff);
    // Only the low two bytes of the big-endian width are checked: for 256, byte 18 holds 1 and
    // byte 19 holds 0.
    EXPECT_EQ(image.png[18], image.size >> 8);
  }
  // The group lists 32 first, then the other sizes ascending.
  EXPECT_EQ(sizes, (std::vector<int>{32, 16, 24, 48, 64, 256}));
}

}  // namespace
}  // namespace larkspan
