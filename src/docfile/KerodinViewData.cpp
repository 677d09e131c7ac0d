#include "docfile/KerodinViewData.h"

#include <cmath>
#include <limits>

#include "model/Polyline.h"
#include "platform/core/Archive.h"

namespace {

// Truncates toward zero like a cast, but keeps a value beyond the int range
// (a scene zoomed far out of the window) at the range's end instead of
// leaving the result undefined.
int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

CKerodinViewData::CKerodinViewData() {
  // Image y runs down the screen by default.
  m_imageToScreen.m_axisY = {0, -1};
}

void CKerodinViewData::Serialize(CArchive& ar) {
  ar.Exchange(m_strImagePath);
  ar.Exchange(m_imageHeight);
  ar.Exchange(m_imageWidth);
  m_worldToImage.Serialize(ar);
  m_imageToScreen.Serialize(ar);
}

CPoint CKerodinViewData::ProjectPoint(const CVector3D& p) const {
  const CVertex2D image = m_worldToImage.LogicalToDevice(p.x, p.y, p.z);
  const CVertex2D screen = m_imageToScreen.LogicalToDevice(image.x, image.y, 0);
  return {TruncateToInt(screen.x), TruncateToInt(screen.y)};
}

std::vector<CPoint> CKerodinViewData::ProjectPolyline(const CPolyline& polyline) const {
  std::vector<CPoint> points;
  points.reserve(polyline.m_points.size());
  for (const CVector3D& p : polyline.m_points) points.push_back(ProjectPoint(p));
  return points;
}
