// Helpers shared by FaultPost's tests: the recorded mail and the archive's entries.
#pragma once

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace faultpost_testing {

// The recording mail client (support/record_mail.sh); FAULTPOST_TEST_SUPPORT is its folder.
inline std::string RecorderScript() { return FAULTPOST_TEST_SUPPORT "/record_mail.sh"; }

inline std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A mailto URI taken apart: the decoded address and each decoded field.
struct SMailto {
  std::string address;
  std::map<std::string, std::string> fields;
  std::string Field(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? std::string("<none>") : it->second;
  }
};

inline SMailto ParseMailto(const std::string& uri) {
  SMailto mail;
  const std::string scheme = "mailto:";
  if (uri.compare(0, scheme.size(), scheme) != 0) return mail;
  const size_t query = uri.find('?');
  mail.address = PercentDecode(uri.substr(scheme.size(), query - scheme.size()));
  if (query == std::string::npos) return mail;
  size_t start = query + 1;
  while (start <= uri.size()) {
    size_t end = uri.find('&', start);
    if (end == std::string::npos) end = uri.size();
    const std::string pair = uri.substr(start, end - start);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) {
      mail.fields[pair.substr(0, eq)] = PercentDecode(pair.substr(eq + 1));
    }
    start = end + 1;
  }
  return mail;
}

// The URIs the recorder received, in order.
inline std::vector<std::string> RecordedMails(const std::filesystem::path& record) {
  std::vector<std::string> lines;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Entry names in archive order, with their contents ("/" ends a folder entry).
inline std::vector<std::pair<std::string, std::string>> ReadArchive(
    const std::filesystem::path& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    std::string content(st.size, '\0');
    if (zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
      zip_fread(f, content.data(), st.size);
      zip_fclose(f);
    }
    entries.emplace_back(st.name, content);
  }
  zip_close(archive);
  return entries;
}

inline std::vector<std::string> EntryNames(const std::filesystem::path& path) {
  std::vector<std::string> names;
  for (const auto& [name, content] : ReadArchive(path)) names.push_back(name);
  return names;
}

// Every entry below folder (relative path -> content, "/" for a folder), to show that a folder
// is unchanged.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string rel = std::filesystem::relative(e.path(), folder).string();
    if (e.is_directory()) {
      files[rel + "/"] = "";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      files[rel] = std::string((std::istreambuf_iterator<char>(in)), {});
    }
  }
  return files;
}

}  // namespace faultpost_testing
