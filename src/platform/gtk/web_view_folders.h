#pragma once

#include <string>

namespace larkspan {

// Where the web views keep the pages' website data (storage, cookies, databases, service
// workers) and their cache: under the application's data folder, beside the shell's own files,
// so that both follow one folder whatever the working folder.
inline std::string web_view_data_folder(const std::string& data_dir) {
  return data_dir + "/webview/data";
}

inline std::string web_view_cache_folder(const std::string& data_dir) {
  return data_dir + "/webview/cache";
}

}  // namespace larkspan
