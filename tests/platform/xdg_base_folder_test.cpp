/*
 * Checks that xdg_base_folder uses the named variable only when it is absolute, otherwise falls
 * back to HOME joined with the given relative folder, and yields nothing when HOME is not absolute
 * either.
 */
#include "platform/xdg_base_folder.h"

#include <gtest/gtest.h>

#include "support/scoped_environment.h"

namespace larkspan {
namespace {

using Folder = std::optional<std::filesystem::path>;

TEST(XdgBaseFolder, TakesOnlyAbsoluteFolders) {
  const struct {
    const char* name;
    std::optional<std::string> data_home;
    std::optional<std::string> home;
    Folder folder;
  } cases[] = {
      {"variable_set", "/x/data", "/home/u", "/x/data"},
      {"variable_unset", std::nullopt, "/home/u", "/home/u/.local/share"},
      {"variable_empty", "", "/home/u", "/home/u/.local/share"},
      {"variable_relative", "rel/data", "/home/u", "/home/u/.local/share"},
      {"variable_dot_relative", "./data", "/home/u", "/home/u/.local/share"},
      {"variable_relative_home_unset", "rel/data", std::nullopt, std::nullopt},
      {"home_relative", std::nullopt, "rel/home", std::nullopt},
      {"home_empty", std::nullopt, "", std::nullopt},
      {"variable_wins_over_relative_home", "/x/data", "rel/home", "/x/data"},
  };
  for (const auto& c : cases) {
    // An empty variable and a missing one lead to the same fallback, as the variable_empty and
    // variable_unset rows show.
    const testing::ScopedEnvironment data_home("XDG_DATA_HOME", c.data_home);
    const testing::ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(xdg_base_folder("XDG_DATA_HOME", ".local/share"), c.folder) << c.name;
  }
}

}  // namespace
}  // namespace larkspan
