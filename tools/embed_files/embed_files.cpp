// Writes a C++ source that holds files as constant data.
//
//   larkspan_embed_files assets <out.cpp> <folder>
//     every file below <folder>, each packed as one raw Brotli stream, as AssetTable::embedded()
//   larkspan_embed_files icons <out.cpp> <size>=<png> ...
//     the PNGs as they are, in the order given, as icon_group()

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes pack(const Bytes& data) {
  // The buffer starts at the worst-case packed size; size goes in as its capacity and comes back
  // as the bytes actually written.
  Bytes out(BrotliEncoderMaxCompressedSize(data.size()));
  std::size_t size = out.size();
  if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                            data.size(), data.data(), &size, out.data()) == BROTLI_FALSE) {
    throw std::runtime_error("Brotli packing failed");
  }
  // Trims to the real packed length.
  out.resize(size);
  return out;
}

void write_array(std::ostream& out, const std::string& name, const Bytes& data) {
  out << "constexpr std::uint8_t " << name << "[] = {";
  static constexpr char kHex[] = "0123456789abcdef";
  // Each byte becomes two lowercase hex digits, 16 per row; byte 167 is written as "0xa7,".
  for (std::size_t i = 0; i < data.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << "0x" << kHex[data[i] >> 4] << kHex[data[i] & 15]
        << ',';
  }
  out << "\n};\n";
}

// Keys are the path below the folder with a leading "/", compared byte for byte.
std::string key_of(const fs::path& folder, const fs::path& file) {
  std::string key;
  // Joining each path part after "/" gives "/img/logo.png" for folder/img/logo.png, with "/"
  // whatever the host separator.
  for (const auto& part : fs::relative(file, folder)) key += "/" + part.string();
  return key;
}

std::string assets_source(const fs::path& folder) {
  std::vector<std::pair<std::string, fs::path>> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) files.emplace_back(key_of(folder, item.path()), item.path());
  }
  // Pairs sort by key first; distinct files yield distinct keys.
  std::sort(files.begin(), files.end());  // AssetTable looks keys up by binary search

  std::ostringstream out;
  out << "#include \"assets/asset_table.h\"\n\nnamespace larkspan {\nnamespace {\n\n";
  // Arrays are numbered by sorted position, so row i of kEntries names kPacked i.
  for (std::size_t i = 0; i < files.size(); ++i) {
    write_array(out, "kPacked" + std::to_string(i), pack(read_file(files[i].second)));
  }
  out << "\nconstexpr AssetTable::Entry kEntries[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "    {\"" << files[i].first << "\", kPacked" << i << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "AssetTable AssetTable::embedded() { return AssetTable(kEntries); }\n\n"
      << "}  // namespace larkspan\n";
  return out.str();
}

std::string icons_source(const std::vector<std::string>& specs) {
  std::ostringstream out;
  out << "#include \"config/icon_group.h\"\n\nnamespace larkspan {\nnamespace {\n\n";
  std::ostringstream rows;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    // A spec like "32=icon32.png" gives size 32 and reads icon32.png into kPng0 when it is first;
    // a size stoi cannot parse throws and main reports it.
    const auto split = specs[i].find('=');
    if (split == std::string::npos) throw std::runtime_error("expected <size>=<png>: " + specs[i]);
    write_array(out, "kPng" + std::to_string(i), read_file(specs[i].substr(split + 1)));
    rows << "    {" << std::stoi(specs[i].substr(0, split)) << ", kPng" << i << "},\n";
  }
  out << "\nconstexpr IconImage kIcons[] = {\n"
      << rows.str() << "};\n\n}  // namespace\n\n"
      << "std::span<const IconImage> icon_group() { return kIcons; }\n\n"
      << "}  // namespace larkspan\n";
  return out.str();
}

// Rewrites the output only when it changes, so a reconfigure does not rebuild its users.
void write_if_changed(const fs::path& path, const std::string& text) {
  if (fs::exists(path)) {
    const Bytes old = read_file(path);
    // The four-iterator std::equal also compares lengths, so a shorter or longer old file is
    // rewritten.
    if (std::equal(old.begin(), old.end(), text.begin(), text.end())) return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed flush is reported as an error instead of leaving a silently short file.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // Exit status is 2 on bad usage, 1 when any step throws, and 0 after a successful write.
    if (args.size() == 3 && args[0] == "assets") {
      write_if_changed(args[1], assets_source(args[2]));
    } else if (args.size() >= 2 && args[0] == "icons") {
      write_if_changed(args[1], icons_source({args.begin() + 2, args.end()}));
    } else {
      std::cerr << "usage: larkspan_embed_files assets <out.cpp> <folder>\n"
                   "       larkspan_embed_files icons <out.cpp> <size>=<png>...\n";
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "larkspan_embed_files: " << error.what() << '\n';
    return 1;
  }
}
