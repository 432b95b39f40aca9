#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace larkspan::testing {

struct ZipEntry {
  std::string name;
  std::string content;  // for a symbolic link: its target
  bool symbolic_link = false;
};

// A ZIP archive holding `entries`, made with libzip in `folder`.
inline std::string make_zip(const std::filesystem::path& folder,
                            const std::vector<ZipEntry>& entries) {
  const auto path = folder / "archive.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& entry : entries) {
    zip_source_t* source =
        zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (entry.symbolic_link) {
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       zip_uint32_t{0120777} << 16);
    }
  }
  zip_close(archive);
  return read_text(path);
}

// `archive` with every entry announcing `size` unpacked bytes, in its local header and in the
// central directory, whatever it really holds.
inline std::string announce_size(std::string archive, std::uint32_t size) {
  const auto write_size = [&](std::size_t at) {
    for (std::size_t i = 0; i < 4; ++i) archive[at + i] = static_cast<char>(size >> (8 * i));
  };
  const std::string local_header("PK\3\4", 4);
  const std::string central_header("PK\1\2", 4);
  for (auto at = archive.find(local_header); at != std::string::npos;
       at = archive.find(local_header, at + 4)) {
    write_size(at + 22);
  }
  for (auto at = archive.find(central_header); at != std::string::npos;
       at = archive.find(central_header, at + 4)) {
    write_size(at + 24);
  }
  return archive;
}

// `archive` with the entry name `from` written over by `to`, a name of the same length: libzip
// itself never writes one name twice.
inline std::string rename_entry(std::string archive, const std::string& from,
                                const std::string& to) {
  for (auto at = archive.find(from); at != std::string::npos;
       at = archive.find(from, at + to.size())) {
    archive.replace(at, from.size(), to);
  }
  return archive;
}

}  // namespace larkspan::testing
