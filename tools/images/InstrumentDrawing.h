#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

// The pieces of the media illustrations: the room, the glass cuvettes, the
// instrument and its cable.
namespace ocrelis::images {

inline constexpr int kMediaWidth = 536;
inline constexpr int kMediaHeight = 401;
// Top of the bench on which everything stands.
inline constexpr double kBenchY = 336;

inline const QColor kSolution{0x7A, 0x3C, 0xC4};
inline const QColor kSolvent{0xD8, 0xEE, 0xFB};

// Light wall and bench; halo is a soft disc behind the main subject.
void drawRoom(QPainter& p, const QPointF& haloCentre, double haloRadius);

// A large laboratory cuvette seen from the front, with its frosted sides.
void drawLabCuvette(QPainter& p, const QRectF& body, const QColor& liquid, double levelY,
                    bool onBench = true);

// The instrument with a cut-away front showing the light path. cuvette may
// be transparent (no cuvette); attenuation 0 keeps the beam at full
// strength after the cuvette, 1 removes it.
void drawInstrumentCutaway(QPainter& p, const QColor& liquid, bool withCuvette, double attenuation);

// The closed instrument, seen from the front, filling box.
void drawInstrumentClosed(QPainter& p, const QRectF& box);

// The USB cable from start to a plug lying on the bench at plugTip.
void drawUsbCable(QPainter& p, const QPointF& start, const QPointF& plugTip);

}  // namespace ocrelis::images
