/*
 * Lists each screen Qt reports as its whole area and the part windows may use. Right and bottom
 * are exclusive: left 0, width 1920 gives right 1920.
 */
#include "platform/qt/Screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

CViewInfo ToViewInfo(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

std::vector<CScreenArea> GetScreenAreas() {
  std::vector<CScreenArea> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.push_back({ToViewInfo(screen->geometry()), ToViewInfo(screen->availableGeometry())});
  return areas;
}
