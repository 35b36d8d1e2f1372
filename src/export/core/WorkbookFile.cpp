#include <zip.h>

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "export/core/WorkbookWriter.h"
#include "platform/DurableFile.h"
#include "platform/PathText.h"

namespace ocrelis::export_ {

namespace {

struct Stop {
  const char* colour;
  int percent;
};

constexpr std::array<Stop, 6> kSixStops = {{{"FF0000", 0},
                                            {"F0790F", 20},
                                            {"EAF205", 35},
                                            {"49D907", 61},
                                            {"00B0F0", 78},
                                            {"1919FF", 100}}};
constexpr std::array<Stop, 7> kEightStops = {{{"FF0000", 0},
                                              {"F0790F", 20},
                                              {"EAF205", 37},
                                              {"49D907", 58},
                                              {"00B0F0", 73},
                                              {"1919FF", 88},
                                              {"970FF2", 98}}};

template <std::size_t N>
std::string gradientXml(const std::array<Stop, N>& stops) {
  // DrawingML: stop positions in thousandths of a percent, the angle in 60000ths of a degree.
  std::string xml = "<a:gradFill><a:gsLst>";
  for (const Stop& s : stops) {
    xml += "<a:gs pos=\"" + std::to_string(s.percent * 1000) + "\"><a:srgbClr val=\"" + s.colour +
           "\"/></a:gs>";
  }
  xml += "</a:gsLst><a:lin ang=\"" + std::to_string(180 * 60000) + "\" scaled=\"0\"/></a:gradFill>";
  return xml;
}

std::string placeholderXml() {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", kGradientPlaceholder);
  return std::string("<a:solidFill><a:srgbClr val=\"") + hex + "\"/></a:solidFill>";
}

bool readEntry(zip_t* zip, zip_uint64_t index, std::string* out) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (!file) return false;
  out->assign(st.size, '\0');
  const zip_int64_t got = zip_fread(file, out->data(), st.size);
  zip_fclose(file);
  return got == static_cast<zip_int64_t>(st.size);
}

bool readFile(const std::filesystem::path& path, std::string* out) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (!file) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<std::size_t>(size));
    ok = std::fread(out->data(), 1, out->size(), file) == out->size();
  }
  std::fclose(file);
  return ok;
}

// Every byte written and the file closed without error, or false with errno set.
bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int savedErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) errno = savedErrno;
  return written && closed;
}

std::filesystem::path temporaryPathNextTo(const std::filesystem::path& target, QString* error) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  for (int attempt = 0; attempt < 16; ++attempt) {
    // Eight hex digits whatever the number: a name of one length takes one path through the
    // code, which keeps the fuzz runs of the writer repeatable.
    char random[9];
    std::snprintf(random, sizeof random, "%08X",
                  static_cast<unsigned>(QRandomGenerator::global()->generate()));
    const std::filesystem::path candidate =
        folder / (".~" + target.filename().string() + "." + random + ".tmp");
    // NewOnly claims the name (O_EXCL) with the usual permissions, which the renamed file keeps.
    QFile file(platform::fromPath(candidate));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return candidate;
    if (file.exists()) continue;
    *error = file.errorString();
    return {};
  }
  *error = QStringLiteral("no free temporary name");
  return {};
}

}  // namespace

WriteResult patchSpectrumGradient(const std::filesystem::path& path, std::size_t wavelengthCount) {
  // The package is patched in memory and written back in one piece: libzip rewriting a file in
  // place seeks and reads each entry apart, which cost more than the patch itself.
  std::string package;
  if (!readFile(path, &package)) return {false, "cannot read the package to patch it"};
  zip_error_t error;
  zip_error_init(&error);
  // The source owns a malloc'd copy (freep = 1). When the close writes the patched package
  // into it, libzip 1.7 may share the unchanged prefix of the old buffer with the new one and
  // later free it as the new one's: a buffer it does not own would be freed by it and by us.
  const std::size_t size = package.size();
  void* copy = std::malloc(size);
  if (!copy) return {false, "out of memory"};
  std::memcpy(copy, package.data(), size);
  std::string().swap(package);
  zip_source_t* source = zip_source_buffer_create(copy, size, 1, &error);
  if (!source) {
    std::free(copy);
    zip_error_fini(&error);
    return {false, "out of memory"};
  }
  zip_t* zip = zip_open_from_source(source, 0, &error);
  if (!zip) {
    zip_source_free(source);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return {false, "cannot open the package to patch it: " + reason};
  }
  zip_error_fini(&error);
  // The archive frees its source when it is discarded; the source must outlive the close, which
  // writes the patched package into it.
  zip_source_keep(source);
  const auto fail = [&](std::string reason) {
    zip_discard(zip);
    zip_source_free(source);
    return WriteResult{false, std::move(reason)};
  };

  const std::string placeholder = placeholderXml();
  const std::string gradient =
      wavelengthCount == 6 ? gradientXml(kSixStops) : gradientXml(kEightStops);
  const zip_int64_t entries = zip_get_num_entries(zip, 0);
  bool patched = false;
  for (zip_int64_t i = 0; i < entries && !patched; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(zip, index, 0);
    if (!name || std::strncmp(name, "xl/charts/chart", 15) != 0) continue;
    std::string xml;
    if (!readEntry(zip, index, &xml)) return fail("cannot read a chart of the package");
    const std::size_t at = xml.find(placeholder);
    // Only the spectrum chart has the placeholder; the charts after it need not be read.
    if (at == std::string::npos) continue;
    xml.replace(at, placeholder.size(), gradient);
    zip_stat_t st;
    zip_stat_init(&st);
    const bool hasTime = zip_stat_index(zip, index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME);
    // libzip frees the buffer when it is done with the source (freep = 1).
    void* buffer = std::malloc(xml.size());
    if (!buffer) return fail("out of memory");
    std::memcpy(buffer, xml.data(), xml.size());
    zip_source_t* chart = zip_source_buffer(zip, buffer, xml.size(), 1);
    if (!chart) {
      std::free(buffer);
      return fail("out of memory");
    }
    if (zip_file_replace(zip, index, chart, 0) != 0) {
      zip_source_free(chart);
      return fail("cannot replace the chart");
    }
    // The new chart keeps the time stamp that its neighbours carry.
    if (hasTime) zip_file_set_mtime(zip, index, st.mtime, 0);
    patched = true;
  }
  if (!patched) return fail("the spectrum chart has no placeholder fill");
  if (zip_close(zip) != 0) {
    std::string reason = zip_strerror(zip);
    return fail(reason);
  }
  // The patched package, read back from the source that the close wrote into.
  std::string result;
  zip_stat_t st;
  zip_stat_init(&st);
  bool read = zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
              zip_source_open(source) == 0;
  if (read) {
    result.resize(st.size);
    read = zip_source_read(source, result.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_source_close(source);
  }
  zip_source_free(source);
  if (!read) return {false, "cannot read the patched package"};
  if (!writeFile(path, result))
    return {false, std::string("cannot write the package: ") + std::strerror(errno)};
  return {true, {}};
}

WriteResult writeThroughTemporary(
    const std::filesystem::path& target,
    const std::function<WriteResult(const std::filesystem::path&)>& build, Replace replace,
    platform::FileSteps& steps) {
  QString tempError;
  const std::filesystem::path temp = temporaryPathNextTo(target, &tempError);
  if (temp.empty())
    return {false, "cannot create a file in the folder: " + tempError.toStdString()};
  WriteResult result = build(temp);
  if (!result.ok) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return result;
  }
  // The session file's discipline: after a power cut the target is the old file or the new one,
  // whole, never a name whose data never reached the disk.
  if (!platform::commitFileDurably(temp, target, replace == Replace::Allowed, &result.reason,
                                   steps)) {
    result.ok = false;
  }
  return result;
}

WriteResult writeWorkbook(const WorkbookContent& content, const std::filesystem::path& target,
                          Replace replace, platform::FileSteps& steps) {
  return writeThroughTemporary(
      target,
      [&content](const std::filesystem::path& temp) {
        WriteResult result = buildWorkbookFile(content, temp);
        if (result.ok && content.spectrum) {
          result = patchSpectrumGradient(temp, content.spectrum->wavelengths.size());
        }
        return result;
      },
      replace, steps);
}

}  // namespace ocrelis::export_
