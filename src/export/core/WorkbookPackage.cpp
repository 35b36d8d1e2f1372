/*
 * Checks an outside file's bytes as a workbook package and repacks the parts the import reads. The
 * cheap tests on the raw bytes come first: the size bound, then the compound-file signature for
 * old .xls or encrypted files, then the zip signature. After that libzip opens the archive, every
 * declared size is bounded before any part is expanded, and only markup parts are read. The format
 * is decided from those parts, the markup is checked, and the parts are written again,
 * uncompressed, into a fresh in-memory zip. Every refusal is thrown internally as Refused with a
 * French reason, and checkPackage turns it into its result.
 */
#include "export/core/WorkbookPackage.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "export/core/CommaNumbers.h"
#include "export/core/MarkupCheck.h"
#include "export/core/PackageParts.h"

namespace ocrelis::export_ {

namespace {

constexpr std::string_view kOdsMime = "application/vnd.oasis.opendocument.spreadsheet";
// An encrypted .xlsx is a compound file, as an old .xls is.
constexpr std::array<unsigned char, 8> kCompoundFileMagic = {0xD0, 0xCF, 0x11, 0xE0,
                                                             0xA1, 0xB1, 0x1A, 0xE1};

// Internal exception only: checkPackage catches every one, so none reaches a caller.
struct Refused {
  std::string reason;
};

using Part = PackagePart;

// "content.xml" ends with ".xml"; a name shorter than the ending is never a match.
bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The parts the import reads: markup only. Pictures, thumbnails and binary parts stay out.
bool neededPart(std::string_view name) {
  return name == "mimetype" || endsWith(name, ".xml") || endsWith(name, ".rels");
}

// Fewer than eight bytes can never match the signature.
bool compoundFile(std::string_view bytes) {
  return bytes.size() >= kCompoundFileMagic.size() &&
         std::memcmp(bytes.data(), kCompoundFileMagic.data(), kCompoundFileMagic.size()) == 0;
}

// The stream names of a compound file are UTF-16; an encrypted Office file has this one.
bool holdsEncryptionInfo(std::string_view bytes) {
  // Builds the UTF-16LE form of the ASCII name by putting a NUL after each character, then
  // searches the whole file for it.
  std::string name;
  for (char c : std::string_view("EncryptionInfo")) {
    name += c;
    name += '\0';
  }
  return bytes.find(name) != std::string_view::npos;
}

class Archive {
 public:
  explicit Archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // A read-only source over the caller's bytes: libzip neither frees nor writes them.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
      // On success the archive owns the source. Only on failure is it freed here, or it would
      // leak.
      m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
      if (!m_zip) zip_source_free(source);
    }
    zip_error_fini(&error);
  }
  ~Archive() {
    // Discards rather than closes: nothing was changed, and this also releases the source.
    if (m_zip) zip_discard(m_zip);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  zip_t* get() const { return m_zip; }

 private:
  zip_t* m_zip = nullptr;
};

std::vector<Part> readParts(zip_t* zip) {
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  // A negative count is libzip's error, refused as an excess too.
  if (count < 0 || static_cast<std::size_t>(count) > kMaxPackageEntries)
    throw Refused{"il contient trop de parties pour un classeur"};
  // Every declared size is checked before any part is expanded.
  std::vector<std::pair<zip_uint64_t, zip_uint64_t>> wanted;  // index, size
  // Sums the declared sizes of all entries, including the ones that are skipped, so the bound
  // covers the whole archive.
  std::size_t expanded = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name ||
        !(st.valid & ZIP_STAT_SIZE))
      throw Refused{"le fichier est endommagé"};
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      throw Refused{"il est protégé par un mot de passe"};
    // Testing st.size alone first keeps the sum from overflowing. With a 64 MiB bound, entries of
    // 40 and 30 MiB are refused at the second.
    if (st.size > kMaxExpandedBytes || expanded + st.size > kMaxExpandedBytes)
      throw Refused{"son contenu décompressé dépasserait " +
                    std::to_string(kMaxExpandedBytes >> 20) + " Mo"};
    expanded += st.size;
    // Non-markup entries are counted above but never read.
    if (neededPart(st.name)) wanted.emplace_back(static_cast<zip_uint64_t>(i), st.size);
  }
  std::vector<Part> parts;
  for (const auto& [index, size] : wanted) {
    // The buffer takes the declared size, so a read that comes up short shows as a mismatch below.
    Part part{zip_get_name(zip, index, 0), std::string(size, '\0')};
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) throw Refused{"le fichier est endommagé"};
    // zip_fread is skipped for empty parts; `got` is then 0, which matches.
    const zip_int64_t got = size == 0 ? 0 : zip_fread(file, part.bytes.data(), size);
    // A part must end where its size says, and its checksum must hold (checked at its end).
    char extra;
    // A -1 from either read, or any byte past the declared size, makes the part not whole.
    const bool whole = got == static_cast<zip_int64_t>(size) && zip_fread(file, &extra, 1) == 0;
    zip_fclose(file);
    if (!whole) throw Refused{"le fichier est endommagé"};
    parts.push_back(std::move(part));
  }
  return parts;
}

// Linear search; the first part of that name wins, and an absent name gives nullptr.
const Part* find(const std::vector<Part>& parts, std::string_view name) {
  for (const Part& p : parts) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

WorkbookFormat formatOf(const std::vector<Part>& parts) {
  // A mimetype part commits to OpenDocument: it must name a spreadsheet exactly and come with
  // content.xml.
  if (const Part* mime = find(parts, "mimetype")) {
    if (mime->bytes != kOdsMime || !find(parts, "content.xml"))
      throw Refused{"ce n'est pas un classeur .xlsx ou .ods"};
    const Part* manifest = find(parts, "META-INF/manifest.xml");
    if (manifest && manifest->bytes.find("encryption-data") != std::string::npos)
      throw Refused{"il est protégé par un mot de passe"};
    return WorkbookFormat::Ods;
  }
  // Without a mimetype, both OOXML package parts must be present.
  if (find(parts, "[Content_Types].xml") && find(parts, "_rels/.rels")) return WorkbookFormat::Xlsx;
  throw Refused{"ce n'est pas un classeur .xlsx ou .ods"};
}

std::string storedPackage(const std::vector<Part>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty growable buffer that receives the new archive.
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!source) throw Refused{kNoMemoryReason};
  zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, nullptr);
  if (!zip) {
    zip_source_free(source);
    throw Refused{kNoMemoryReason};
  }
  // The source must outlive the close, which writes the package into it.
  zip_source_keep(source);
  bool ok = true;
  for (const Part& p : parts) {
    // The buffer points into the parts' own bytes without copying or freeing them. They are read
    // at zip_close, and `parts` outlives that call.
    zip_source_t* data = zip_source_buffer(zip, p.bytes.data(), p.bytes.size(), 0);
    const zip_int64_t index = data ? zip_file_add(zip, p.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (data) zip_source_free(data);
      ok = false;
      break;
    }
    // Stored, not compressed, so the reader expands nothing again.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  std::string out;
  // A failed close leaves the archive open, so zip_discard runs both then and when an add failed.
  if (ok && zip_close(zip) == 0) {
    zip_stat_t st;
    zip_stat_init(&st);
    // After the close, the source holds the whole package: its size is taken first, then it is
    // read back in one go.
    ok = zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
         zip_source_open(source) == 0;
    if (ok) {
      out.resize(st.size);
      ok = zip_source_read(source, out.data(), st.size) == static_cast<zip_int64_t>(st.size);
      zip_source_close(source);
    }
  } else {
    zip_discard(zip);
    ok = false;
  }
  // Drops the reference added by zip_source_keep.
  zip_source_free(source);
  // Every failure of this repacking is reported as lack of memory.
  if (!ok) throw Refused{kNoMemoryReason};
  return out;
}

}  // namespace

PackageCheck checkPackage(std::string_view bytes, const std::atomic<bool>* cancel) {
  PackageCheck r;
  try {
    // Checked before anything else touches the bytes.
    if (bytes.size() > kMaxWorkbookBytes)
      throw Refused{"il dépasse " + std::to_string(kMaxWorkbookBytes >> 20) + " Mo"};
    if (compoundFile(bytes)) {
      throw Refused{holdsEncryptionInfo(bytes) ? "il est protégé par un mot de passe"
                                               : "c'est un classeur .xls, pas un .xlsx ou .ods"};
    }
    // Zip archives begin with "PK". Anything shorter than four bytes cannot be one.
    if (bytes.size() < 4 || bytes.substr(0, 2) != "PK")
      throw Refused{"ce n'est pas un classeur .xlsx ou .ods"};
    Archive archive(bytes);
    if (!archive.get()) throw Refused{"le fichier est endommagé"};
    std::vector<Part> parts = readParts(archive.get());
    const WorkbookFormat format = formatOf(parts);
    try {
      // A markup refusal keeps its own reason.
      checkMarkupParts(parts, format, cancel);
    } catch (const Unreadable& e) {
      throw Refused{e.reason};
    }
    if (format == WorkbookFormat::Xlsx) {
      for (const Part& p : parts) {
        // rfind at position 0 tests for a prefix; the first worksheet with comma numbers ends the
        // search.
        if (p.name.rfind("xl/worksheets/", 0) == 0 && holdsCommaNumbers(p.bytes)) {
          r.commaNumbers = true;
          break;
        }
      }
      try {
        // Any failure of preparing the parts is reported as damage.
        prepareXlsxParts(parts);
      } catch (const Unreadable&) {
        throw Refused{"le fichier est endommagé"};
      }
    } else {
      // The first entry of an OpenDocument package names its type.
      std::stable_partition(parts.begin(), parts.end(),
                            [](const Part& p) { return p.name == "mimetype"; });
    }
    r.package = storedPackage(parts);
    // Set last, so a format present means the package was built; on any refusal it stays unset and
    // `reason` holds why.
    r.format = format;
  } catch (const Refused& e) {
    r.reason = e.reason;
  } catch (const std::bad_alloc&) {
    r.reason = kNoMemoryReason;
  }
  return r;
}

}  // namespace ocrelis::export_
