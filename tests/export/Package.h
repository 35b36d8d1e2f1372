#pragma once

#include <zip.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace ocrelis::test {

// A written .xlsx read back with libzip: the entry names in package order and their texts.
struct Package {
  std::vector<std::string> names;
  std::map<std::string, std::string> entries;
  bool opened = false;

  explicit Package(const std::filesystem::path& path) {
    int error = 0;
    zip_t* zip = zip_open(path.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) return;
    opened = true;
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      zip_stat_t st;
      zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
      std::string text(st.size, '\0');
      zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
      if (f) {
        zip_fread(f, text.data(), st.size);
        zip_fclose(f);
      }
      names.emplace_back(st.name);
      entries[st.name] = std::move(text);
    }
    zip_discard(zip);
  }

  bool has(const std::string& name) const { return entries.count(name) != 0; }
  const std::string& operator[](const std::string& name) const {
    static const std::string none;
    auto it = entries.find(name);
    return it == entries.end() ? none : it->second;
  }

  // The texts of every number cell of the sheets, their column widths and the charts' number
  // caches: what another spreadsheet reads as numbers.
  std::vector<std::string> numberTexts() const {
    static const std::regex cell(
        R"re(<c r="[A-Z]+[0-9]+"( s="[0-9]+")?>(<f>[^<]*</f>)?<v>([^<]*)</v>)re");
    static const std::regex width(R"re(width="([^"]*)")re");
    static const std::regex cache(R"re(<c:numCache>([\s\S]*?)</c:numCache>)re");
    static const std::regex cacheValue(R"re(<c:v>([^<]*)</c:v>)re");
    std::vector<std::string> out;
    for (const std::string& name : names) {
      const std::string& xml = (*this)[name];
      if (name.rfind("xl/worksheets/", 0) == 0) {
        for (std::sregex_iterator it(xml.begin(), xml.end(), cell), end; it != end; ++it)
          out.push_back((*it)[3]);
        for (std::sregex_iterator it(xml.begin(), xml.end(), width), end; it != end; ++it)
          out.push_back((*it)[1]);
      } else if (name.rfind("xl/charts/", 0) == 0) {
        for (std::sregex_iterator it(xml.begin(), xml.end(), cache), end; it != end; ++it) {
          const std::string inner = (*it)[1];
          for (std::sregex_iterator v(inner.begin(), inner.end(), cacheValue); v != end; ++v)
            out.push_back((*v)[1]);
        }
      }
    }
    return out;
  }

  // Whole, read by the standard library's locale-free reader.
  static bool readsAsANumber(const std::string& text) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size();
  }

  // The shared strings in index order.
  std::vector<std::string> sharedStrings() const {
    std::vector<std::string> out;
    const std::string& xml = (*this)["xl/sharedStrings.xml"];
    static const std::regex si("<si><t[^>]*>([^<]*)</t></si>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), si), end; it != end; ++it) {
      out.push_back((*it)[1]);
    }
    return out;
  }

  // The text of a cell of a sheet: a number as written, a string through the shared strings,
  // "" for a blank cell, "<none>" when the cell is absent.
  std::string cell(int sheet, const std::string& ref) const {
    const std::string& xml = (*this)["xl/worksheets/sheet" + std::to_string(sheet) + ".xml"];
    const std::regex c("<c r=\"" + ref + "\"([^>]*?)(/>|>(.*?)</c>)");
    std::smatch m;
    if (!std::regex_search(xml, m, c)) return "<none>";
    const std::string attributes = m[1];
    std::smatch v;
    const std::string inner = m[3];
    static const std::regex value("<v>([^<]*)</v>");
    if (!std::regex_search(inner, v, value)) return "";
    if (attributes.find("t=\"s\"") != std::string::npos) {
      const auto strings = sharedStrings();
      const auto index = static_cast<std::size_t>(std::stoul(v[1]));
      return index < strings.size() ? strings[index] : "<bad index>";
    }
    return v[1];
  }

  // The style index of a cell, -1 when absent or unstyled.
  int cellStyle(int sheet, const std::string& ref) const {
    const std::string& xml = (*this)["xl/worksheets/sheet" + std::to_string(sheet) + ".xml"];
    const std::regex c("<c r=\"" + ref + "\"[^>]*? s=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(xml, m, c) ? std::stoi(m[1]) : -1;
  }

  // The number format code of a cell's style ("General" when it has none of its own).
  std::string numberFormat(int sheet, const std::string& ref) const {
    const int style = cellStyle(sheet, ref);
    if (style < 0) return "General";
    const std::vector<std::string> xfs =
        all("xl/styles.xml", "<xf numFmtId=\"([0-9]+)\"[^>]*xfId=\"0\"");
    if (static_cast<std::size_t>(style) >= xfs.size()) return "<bad style>";
    const std::string id = xfs[static_cast<std::size_t>(style)];
    if (id == "0") return "General";
    const std::vector<std::string> codes =
        all("xl/styles.xml", "<numFmt numFmtId=\"" + id + "\" formatCode=\"([^\"]*)\"");
    return codes.empty() ? "<built-in " + id + ">" : codes.front();
  }

  // A double as libxlsxwriter writes it (printf %.16G).
  static std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.16G", v);
    return buf;
  }

  // Every match of the first group of `pattern` in an entry.
  std::vector<std::string> all(const std::string& name, const std::string& pattern) const {
    std::vector<std::string> out;
    const std::string& xml = (*this)[name];
    const std::regex re(pattern);
    for (std::sregex_iterator it(xml.begin(), xml.end(), re), end; it != end; ++it) {
      out.push_back((*it)[1]);
    }
    return out;
  }
};

// A zip archive of the given entries, deflated.
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries,
                         bool encrypted = false) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  zip_source_keep(source);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* data = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t i = zip_file_add(zip, name.c_str(), data, 0);
    if (encrypted)
      zip_file_set_encryption(zip, static_cast<zip_uint64_t>(i), ZIP_EM_TRAD_PKWARE, "mot");
  }
  zip_close(zip);
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(source, &st);
  std::string out(st.size, '\0');
  zip_source_open(source);
  zip_source_read(source, out.data(), st.size);
  zip_source_close(source);
  zip_source_free(source);
  zip_error_fini(&error);
  return out;
}

}  // namespace ocrelis::test
