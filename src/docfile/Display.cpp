/*
 * Maps points between logical and device coordinates through an origin, three axis vectors and one
 * scale shared by all axes; SetPixelsPerUnit and ZoomAt rewrite the axes or the scale in place.
 */
#include "docfile/Display.h"

#include <cmath>

#include "platform/core/Archive.h"

CVertex2D CDisplay::LogicalToDevice(double x, double y, double z) const {
  return m_origin + m_scale * (x * m_axisX + y * m_axisY + z * m_axisZ);
}

CVector3D CDisplay::DeviceToLogical(const CVertex2D& p) const {
  // Example: axis X (2, 0) and q (4, 0) give x = 4 / 2 = 2.
  const CVertex2D q = (1.0 / m_scale) * (p - m_origin);
  auto along = [&q](const CVertex2D& axis) {
    const double length = axis.GetLength();
    if (length <= 0) return 0.0;
    return ((axis.x / length) * q.x + (axis.y / length) * q.y) / length;
  };
  return {along(m_axisX), along(m_axisY), along(m_axisZ)};
}

void CDisplay::SetPixelsPerUnit(double pixels, double units) {
  if (m_scale <= 0) m_scale = 1;
  // Pixels 100, units 10 and scale 2 give axes of length 5, so one unit spans 10 device pixels.
  for (CVertex2D* axis : {&m_axisX, &m_axisY, &m_axisZ}) {
    axis->Normalize();
    *axis = (pixels / m_scale / units) * *axis;
  }
}

void CDisplay::ZoomAt(const CVertex2D& device, const CVector3D& logical, double factor) {
  if (factor <= 0) return;
  // std::round rounds halves away from zero.
  const double s = std::round(factor * m_scale * 1000) / 1000;
  if (s <= 0) return;
  m_scale = s;
  m_origin = device - s * (logical.x * m_axisX + logical.y * m_axisY + logical.z * m_axisZ);
}

void CDisplay::Serialize(CArchive& ar) {
  m_origin.Serialize(ar);
  m_axisX.Serialize(ar);
  m_axisY.Serialize(ar);
  m_axisZ.Serialize(ar);
  ar.Exchange(m_scale);
}
