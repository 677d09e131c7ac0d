/*
 * Draws every icon at run time with QPainter rather than loading images. MakeToolBarIcon picks a
 * drawing function by command id. Paint hands that function a cleared, antialiased 16 by 15
 * pixmap. The application icon is drawn once in 64-unit coordinates and scaled into four pixmap
 * sizes of one QIcon.
 */
#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/CommandIds.h"
#include "platform/qt/FrameworkIds.h"

namespace {

// This is the toolbar image size, and the drawing functions keep their coordinates inside it.
constexpr int kWidth = 16;
constexpr int kHeight = 15;

template <class Draw>
QIcon Paint(Draw draw) {
  QPixmap pixmap(kWidth, kHeight);
  // A new QPixmap's content is undefined, so it is filled transparent to keep everything outside
  // the drawn shapes see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  draw(p);
  // The painter must end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

// Round caps and joins soften the ends of short strokes at this small size.
QPen Pen(QColor color, double width = 1.0) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Page(QPainter& p) {
  QPainterPath page;
  // Half-pixel coordinates place 1-pixel strokes on pixel centres, so they stay sharp under
  // antialiasing.
  page.moveTo(3.5, 1.5);
  page.lineTo(10.5, 1.5);
  page.lineTo(13.5, 4.5);
  page.lineTo(13.5, 13.5);
  page.lineTo(3.5, 13.5);
  page.closeSubpath();
  p.setPen(Pen(QColor(70, 70, 70)));
  p.setBrush(Qt::white);
  p.drawPath(page);
  p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
  p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
}

void Folder(QPainter& p) {
  p.setPen(Pen(QColor(150, 110, 20)));
  p.setBrush(QColor(240, 200, 90));
  p.drawRect(QRectF(1.5, 4.5, 12, 8));
  p.drawRect(QRectF(1.5, 2.5, 5, 2));
  p.setBrush(QColor(250, 220, 120));
  // The lighter front panel is drawn last so that it covers the back rectangle.
  QPolygonF front({{3.5, 6.5}, {15.0, 6.5}, {13.5, 12.5}, {1.5, 12.5}});
  p.drawPolygon(front);
}

void Disk(QPainter& p) {
  p.setPen(Pen(QColor(30, 50, 110)));
  p.setBrush(QColor(60, 90, 170));
  p.drawRect(QRectF(1.5, 1.5, 12, 12));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 6, 4));
  p.setBrush(QColor(200, 210, 230));
  p.drawRect(QRectF(3.5, 8.5, 8, 5));
}

void GroundLine(QPainter& p) {
  p.setPen(Pen(QColor(0, 120, 0), 1.6));
  QPolygonF line({{1, 12}, {5, 8}, {9, 9}, {14, 3}});
  p.drawPolyline(line);
  p.setBrush(QColor(0, 120, 0));
  p.drawPolygon(QPolygonF({{14.5, 1.5}, {14.5, 6}, {10.5, 3.5}}));
}

void Buildings(QPainter& p) {
  p.setPen(Pen(QColor(90, 60, 40)));
  p.setBrush(QColor(200, 160, 120));
  p.drawRect(QRectF(1.5, 5.5, 6, 8));
  p.setBrush(QColor(170, 130, 100));
  p.drawRect(QRectF(8.5, 2.5, 6, 11));
}

// Draws a crosshair: a ring, two lines across it and a filled centre dot.
void Prediction(QPainter& p) {
  p.setPen(Pen(QColor(200, 0, 0), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 7.5), 5, 5);
  p.drawLine(QPointF(8, 0.5), QPointF(8, 14.5));
  p.drawLine(QPointF(1, 7.5), QPointF(15, 7.5));
  p.setBrush(QColor(200, 0, 0));
  p.drawEllipse(QPointF(8, 7.5), 1.5, 1.5);
}

void Size(QPainter& p) {
  p.setPen(Pen(QColor(40, 40, 40), 1.3));
  p.setBrush(QColor(40, 40, 40));
  p.drawLine(QPointF(3, 12), QPointF(13, 3));
  p.drawPolygon(QPolygonF({{1.5, 13.5}, {1.5, 8.5}, {6.5, 13.5}}));
  p.drawPolygon(QPolygonF({{14.5, 1.5}, {14.5, 6.5}, {9.5, 1.5}}));
}

void Background(QPainter& p) {
  p.setPen(Pen(QColor(60, 60, 60)));
  p.setBrush(QColor(200, 230, 255));
  p.drawRect(QRectF(0.5, 1.5, 15, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 150, 60));
  p.drawPolygon(QPolygonF({{1, 13}, {6, 6}, {9, 10}, {11, 8}, {15, 13}}));
  p.setBrush(QColor(240, 180, 0));
  p.drawEllipse(QPointF(12, 4.5), 1.8, 1.8);
}

void About(QPainter& p) {
  p.setPen(Pen(QColor(20, 60, 160)));
  p.setBrush(QColor(230, 240, 255));
  p.drawEllipse(QPointF(8, 7.5), 6.5, 6.5);
  QFont f = p.font();
  f.setBold(true);
  // A pixel size rather than a point size keeps the glyph the same number of pixels on any screen.
  f.setPixelSize(11);
  p.setFont(f);
  p.drawText(QRectF(0, 0, kWidth, kHeight), Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

QIcon MakeAppIcon() {
  QIcon icon;
  // Several sizes let the window system pick the nearest one instead of scaling a single image.
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The drawing uses 64-unit coordinates. For the 16-pixel image the factor is 0.25, so the
    // 60-unit background becomes 15 pixels.
    p.scale(size / 64.0, size / 64.0);
    // A road running into the distance with sound waves above it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 60));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setBrush(QColor(70, 70, 75));
    p.drawPolygon(QPolygonF({{10, 62}, {54, 62}, {36, 26}, {28, 26}}));
    p.setPen(QPen(Qt::white, 2.5, Qt::DashLine));
    p.drawLine(QPointF(32, 60), QPointF(32, 28));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 220, 60), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. Each arc runs from 35 to 145 degrees, an upward
    // fan centred on (32, 22) with radii 8, 15 and 22.
    for (int r : {8, 15, 22}) p.drawArc(QRectF(32 - r, 22 - r, 2 * r, 2 * r), 35 * 16, 110 * 16);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon MakeToolBarIcon(int id) {
  switch (id) {
    case ID_FILE_NEW: return Paint(Page);
    case ID_FILE_OPEN: return Paint(Folder);
    case ID_FILE_SAVE: return Paint(Disk);
    case ID_EDIT_GROUND_LINES: return Paint(GroundLine);
    case ID_EDIT_BUILDINGS: return Paint(Buildings);
    case ID_EDIT_PREDICTION: return Paint(Prediction);
    case ID_EDIT_SIZE: return Paint(Size);
    case ID_CHANGE_BACKGROUND: return Paint(Background);
    case ID_APP_ABOUT: return Paint(About);
    // Returns an empty QIcon, which callers can test with isNull.
    default: return {};
  }
}
