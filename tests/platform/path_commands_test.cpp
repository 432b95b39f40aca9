/*
 * Tests the path helpers. normalize_path folds "." and ".." and repeated slashes, keeping leading
 * ".." in relative paths and dropping it at the root. join_paths joins the non-empty parts and
 * normalizes. The dirname, basename and extname helpers return nullopt where no such part exists.
 */
#include "platform/builtin_commands/path_commands.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

TEST(PathCommands, NormalizeFoldsDotsWithoutClimbingAboveTheRoot) {
  struct Case {
    const char* path;
    const char* normal;
  };
  // "../a/../../b": "a" and the next ".." cancel, leaving "../../b"; an empty path becomes ".".
  const Case cases[] = {
      {"/a/./b/../c/", "/a/c"},
      {"a//b", "a/b"},
      {"/../a", "/a"},
      {"../a/../../b", "../../b"},
      {"", "."},
      {"./", "."},
      {"/", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_path(c.path), c.normal) << c.path;
}

TEST(PathCommands, JoinSkipsEmptyPartsAndNormalizes) {
  EXPECT_EQ(join_paths({"/home/u", "", "docs/", "../notes.txt"}), "/home/u/notes.txt");
  EXPECT_EQ(join_paths({}), ".");
}

TEST(PathCommands, PartsOfAPath) {
  EXPECT_EQ(path_dirname("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(path_dirname("/a"), "/");
  EXPECT_EQ(path_dirname("a"), std::nullopt);
  EXPECT_EQ(path_dirname("/"), std::nullopt);
  EXPECT_EQ(path_basename("/a/b/c.txt", ""), "c.txt");
  EXPECT_EQ(path_basename("/a/b/c.txt/", ".txt"), "c");
  // A suffix is stripped only when something is left, and a trailing slash is ignored.
  EXPECT_EQ(path_basename(".txt", ".txt"), ".txt");
  EXPECT_EQ(path_basename("/", ""), std::nullopt);
  // Only the last extension counts, and none exists for a dot-file or a dot in a folder name.
  EXPECT_EQ(path_extname("/a/b.tar.gz"), "gz");
  EXPECT_EQ(path_extname("/a/.profile"), std::nullopt);
  EXPECT_EQ(path_extname("/a.d/b"), std::nullopt);
  EXPECT_TRUE(path_is_absolute("/a"));
  EXPECT_FALSE(path_is_absolute("a/b"));
}

}  // namespace
}  // namespace larkspan
