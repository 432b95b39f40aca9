/*
 * Text-only operations on "/"-separated paths, with no filesystem access. split breaks a path into
 * parts that normalize_path filters and reassembles; join_paths ends in normalize_path, dirname
 * and basename work on the trimmed path, and extname works on basename's result.
 */
#include "platform/builtin_commands/path_commands.h"

namespace larkspan {
namespace {

// Leading or doubled slashes yield empty parts and a trailing slash yields none, e.g. "/a//b/"
// gives "", "a", "", "b".
std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    auto slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return parts;
}

// Stops at one character so a lone "/" stays the root instead of becoming empty.
std::string_view trimmed(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  return path;
}

}  // namespace

std::string join_paths(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    // Empty parts add no slash, so ["a", "", "b"] joins as "a/b".
    if (part.empty()) continue;
    // A part that starts with "/" does not restart at the root: ["a", "/b"] gives "a//b", which
    // normalizes to "a/b".
    if (!joined.empty() && !joined.ends_with('/')) joined += '/';
    joined += part;
  }
  return normalize_path(joined);
}

std::string normalize_path(std::string_view path) {
  bool absolute = path_is_absolute(path);
  std::vector<std::string_view> kept;
  for (auto part : split(path)) {
    if (part.empty() || part == ".") continue;
    // A ".." removes the last kept part unless that part is itself ".."; e.g. "a/../../b" gives
    // "../b".
    if (part == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (part != ".." || !absolute) {
      kept.push_back(part);
    }
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += '/';
    result += kept[i];
  }
  // A path that folds to nothing, such as "a/.." or "", gives ".".
  return result.empty() ? "." : result;
}

std::optional<std::string> path_dirname(std::string_view path) {
  path = trimmed(path);
  auto slash = path.rfind('/');
  // E.g. "/a" gives "/", and "a/b/" is trimmed to "a/b" and gives "a".
  if (path == "/" || slash == std::string_view::npos) return std::nullopt;
  // Trimming the parent again drops slashes repeated before the last part, so "a//b" gives "a".
  return slash == 0 ? std::string("/") : std::string(trimmed(path.substr(0, slash)));
}

std::optional<std::string> path_basename(std::string_view path, std::string_view ext) {
  path = trimmed(path);
  if (path.empty() || path == "/") return std::nullopt;
  auto name = path.substr(path.rfind('/') + 1);
  // The suffix is removed only when some name is left, so "a.txt" with ext "a.txt" stays whole.
  if (!ext.empty() && name.size() > ext.size() && name.ends_with(ext)) {
    name.remove_suffix(ext.size());
  }
  return std::string(name);
}

std::optional<std::string> path_extname(std::string_view path) {
  auto name = path_basename(path, {});
  if (!name) return std::nullopt;
  auto dot = name->rfind('.');
  // A dot at the start is not counted, so ".bashrc" gives nothing, while "a.tar.gz" gives "gz".
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  return name->substr(dot + 1);
}

bool path_is_absolute(std::string_view path) {
  return path.starts_with('/');
}

}  // namespace larkspan
