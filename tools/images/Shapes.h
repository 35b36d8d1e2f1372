#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

#include "NamedImage.h"

// Drawing pieces shared by several pictures.
namespace ocrelis::images {

QImage blankImage(int width, int height, const QColor& fill = Qt::transparent);
void prepare(QPainter& p);

QPen roundPen(const QColor& colour, double width);
QFont roboto(double pixelSize, bool bold = true);
void drawCentredText(QPainter& p, const QPointF& centre, const QString& text, const QFont& font,
                     const QColor& colour);

// The white rounded tile behind every menu icon.
void drawMenuTile(QPainter& p);
// A picture and its greyed twin, named stem_active / stem_desactive.
void addPair(ImageList& out, const QString& stem, const QImage& active);

// A cuvette seen from the front: body is the glass outline, liquid fills it
// from the bottom up to levelY. The rim is drawn a little wider at the top.
void drawCuvette(QPainter& p, const QRectF& body, const QColor& liquid, double levelY,
                 double stroke, const QColor& outline);

// A band of the visible spectrum, one column per pixel.
void drawSpectrumBand(QPainter& p, const QRectF& band, double nmFrom, double nmTo);

// A filled arrow head pointing along the direction angleDeg (0 = right,
// 90 = down), tip at tip.
void drawArrowHead(QPainter& p, const QPointF& tip, double angleDeg, double length, double width,
                   const QColor& colour);

}  // namespace ocrelis::images
