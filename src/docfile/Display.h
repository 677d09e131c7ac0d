#pragma once
// An affine transform from logical to device coordinates: a logical point
// (x, y, z) lands on origin + scale x (x X + y Y + z Z). A view uses two:
// world metres to image pixels, and image pixels to its client area.

#include <cstddef>

#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "platform/core/Point.h"

class CArchive;

class CDisplay {
 public:
  static constexpr std::size_t kArchiveBytes = 72;

  CVertex2D m_origin;        // device point of the logical origin
  CVertex2D m_axisX{1, 0};   // device vector of the logical unit x, before the scale
  CVertex2D m_axisY{0, 1};
  CVertex2D m_axisZ{0, 0};   // zero in every transform the program sets up
  double m_scale = 1.0;      // zoom applied to all three axes

  CVertex2D LogicalToDevice(double x, double y, double z) const;
  // The inverse for orthogonal axes; a zero axis gives 0 for its coordinate.
  CVector3D DeviceToLogical(const CVertex2D& p) const;
  // Makes one logical unit span pixels / units device pixels at the current
  // scale (a scale of 0 or less becomes 1 first).
  void SetPixelsPerUnit(double pixels, double units);
  // Sets the scale to factor x scale on a grid of thousandths and keeps the
  // logical point on the device point; a factor or result of 0 or less
  // changes nothing.
  void ZoomAt(const CVertex2D& device, const CVector3D& logical, double factor);

  // Origin, the three axes and the scale as doubles.
  void Serialize(CArchive& ar);

  bool operator==(const CDisplay&) const = default;
};
