#pragma once

#include <QColor>

// The small shared palette of every generated picture: the application's own
// colours plus a dark grey for outlines.
namespace ocrelis::images {

inline const QColor kOrange{0xFF, 0xAE, 0x00};
inline const QColor kBlue{0x00, 0x70, 0xC0};
inline const QColor kLightBlue{0x05, 0x97, 0xF2};
inline const QColor kGreen{0x49, 0xD9, 0x07};
inline const QColor kDarkGreen{0x2E, 0x9A, 0x00};
inline const QColor kRed{0xE8, 0x3A, 0x2A};
inline const QColor kViolet{0x97, 0x0F, 0xF2};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kDarkGrey{0x40, 0x40, 0x40};
inline const QColor kMidGrey{0x80, 0x80, 0x80};
inline const QColor kLightGrey{0xD9, 0xD9, 0xD9};
inline const QColor kPanel{0x81, 0x79, 0x79};

// Menu icons share one stroke width so that they read as one set.
inline constexpr double kStroke = 3.5;

}  // namespace ocrelis::images
