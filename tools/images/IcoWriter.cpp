/*
 * Builds a Windows .ico file in memory and writes it in one call. write first encodes every image,
 * so that each entry's size is known: a PNG when the width is 256 or more, otherwise a 32-bit DIB
 * from dibEntry. It then writes the 6-byte header, one 16-byte directory record per image with
 * running offsets, and finally the entries in the same order. putU16 and putU32 append
 * little-endian integers, the byte order the format uses.
 */
#include "IcoWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace ocrelis::images {

namespace {

void putU16(QByteArray& out, quint16 v) {
  const quint16 le = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&le), 2);
}

void putU32(QByteArray& out, quint32 v) {
  const quint32 le = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&le), 4);
}

QByteArray pngEntry(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return data;
}

// BITMAPINFOHEADER with a doubled height (colour rows then the AND mask),
// rows bottom-up, BGRA pixels, 1-bit mask rows padded to 32 bits.
QByteArray dibEntry(const QImage& source) {
  // Converting to ARGB32 lets every scanline below be read directly as QRgb values.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width();
  const int h = image.height();
  QByteArray out;
  putU32(out, 40);
  putU32(out, static_cast<quint32>(w));
  putU32(out, static_cast<quint32>(2 * h));
  putU16(out, 1);
  putU16(out, 32);
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = line[x];
      out.append(static_cast<char>(qBlue(p)));
      out.append(static_cast<char>(qGreen(p)));
      out.append(static_cast<char>(qRed(p)));
      out.append(static_cast<char>(qAlpha(p)));
    }
  }
  // Each mask row holds one bit per pixel, rounded up to a whole 4-byte word. For example, w = 16
  // gives 4 bytes and w = 48 gives 8.
  const int maskStride = ((w + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(maskStride, '\0');
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (qAlpha(line[x]) == 0) {
        // A bit is set only for fully transparent pixels, with the most significant bit first. For
        // example, x = 9 sets 0x40 in byte 1.
        row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    out.append(row);
  }
  return out;
}

}  // namespace

bool IcoWriter::write(const QString& path, const std::vector<QImage>& images) {
  std::vector<QByteArray> entries;
  for (const QImage& image : images) {
    // Only the width selects the PNG encoding; the height plays no part.
    entries.push_back(image.width() >= 256 ? pngEntry(image) : dibEntry(image));
  }
  QByteArray out;
  putU16(out, 0);
  putU16(out, 1);
  putU16(out, static_cast<quint16>(images.size()));
  // The entries follow the header and directory. With four images, the first entry starts at byte
  // 6 + 64 = 70.
  quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // A width or height of 256 is written as 0.
    out.append(static_cast<char>(images[i].width() & 0xFF));
    out.append(static_cast<char>(images[i].height() & 0xFF));
    // These two bytes are the palette count (0, no palette) and a reserved byte.
    out.append('\0');
    out.append('\0');
    // One colour plane, 32 bits per pixel.
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, static_cast<quint32>(entries[i].size()));
    putU32(out, offset);
    offset += static_cast<quint32>(entries[i].size());
  }
  for (const QByteArray& entry : entries) {
    out.append(entry);
  }
  QFile file(path);
  // Returns false when the file cannot be opened, and true only if every byte was written.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return false;
  }
  return file.write(out) == out.size();
}

}  // namespace ocrelis::images
