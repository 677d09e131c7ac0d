// The sound of a vehicle in a semi-underground section leaves through the
// opening at the top of the cut. It is represented by a virtual source in
// the opening above the vehicle whose power carries the corrections of the
// opening's geometry, its directivity gain, the surface absorption and the
// louver; after the open-air propagation the level is corrected by the
// opening's directivity towards the point. This file holds the directivity
// coefficients and the placing of the virtual source.

#include <cmath>
#include <limits>
#include <numbers>

#include "calc/RTNTransmission.h"
#include "model/CanalRoad.h"
#include "model/Polyline.h"
#include "model/Road.h"
#include "model/Vector3D.h"

namespace {

// Height of the virtual source above the opening line [m].
constexpr double kAboveOpening = 0.01;
// How far beside the opening line the point lies that spans the plane of
// the opening with it [m].
constexpr double kOpeningPlaneReach = 5000.0;
// A road surface with a larger spectrum-weighted absorption coefficient
// counts as absorbing.
constexpr double kAbsorbingSurface = 0.04;

// Directivity coefficients (q1, q2, q3, q4) of an opening, by the class of
// the road width [m], of the overhang thickness [m] and of the opening ratio
// [%], on a reflecting and on an absorbing road surface.
struct CoefficientRow {
  double width;
  double overhang;
  double ratio;
  double reflecting[4];
  double absorbing[4];
};

constexpr CoefficientRow kCoefficients[] = {
    {20, 1, 25, {0.15, 1.4, 1.7, 1.61}, {0.05, 2.0, 1.2, 2.68}},
    {20, 1, 37.5, {0.15, 1.2, 1.7, 1.45}, {0.05, 2.0, 1.2, 2.68}},
    {20, 1, 50, {0.15, 1.0, 2.0, 1.2}, {0.05, 2.1, 1.2, 2.77}},
    {20, 4, 25, {0.13, 1.5, 2.0, 1.62}, {0.03, 1.9, 1.1, 2.77}},
    {20, 4, 50, {0.13, 1.2, 2.0, 1.4}, {0.03, 2.1, 0.9, 3.15}},
    {30, 1, 25, {0.15, 1.6, 2.2, 1.58}, {0.15, 1.6, 2.2, 1.58}},
    {30, 1, 50, {0.15, 1.0, 2.0, 1.2}, {0.15, 1.0, 2.0, 1.2}},
    {30, 4, 25, {0.12, 1.6, 2.2, 1.65}, {0.12, 1.6, 2.2, 1.65}},
    {30, 4, 33, {0.12, 1.2, 2.0, 1.42}, {0.03, 1.9, 1.0, 2.99}},
    {30, 4, 50, {0.12, 1.0, 2.0, 1.25}, {0.03, 2.0, 1.0, 3.09}},
};

// The ratio class taken when the table has no row for a width, overhang
// and ratio class (20 m with overhang 4 and ratio 33, 30 m with overhang 1
// and ratio 37.5).
constexpr double kFallbackRatioClass = 50;

// The class nearest to x among classes (ascending, with their reference
// values); a tie goes to the larger class, and x that is no number to the
// last.
template <std::size_t N>
double NearestClass(double x, const double (&classes)[N], const double (&references)[N]) {
  double best = std::numeric_limits<double>::infinity();
  double chosen = classes[N - 1];
  for (std::size_t i = 0; i < N; ++i) {
    const double distance = std::fabs(x - references[i]);
    if (distance <= best) {
      best = distance;
      chosen = classes[i];
    }
  }
  return chosen;
}

const CoefficientRow* FindRow(double width, double overhang, double ratio) {
  for (const CoefficientRow& row : kCoefficients)
    if (row.width == width && row.overhang == overhang && row.ratio == ratio) return &row;
  return nullptr;
}

}  // namespace

void CCanalRoad::GetDirectivityCoefficients(double roadWidth, int spectrumType, double& q1, double& q2, double& q3,
                                            double& q4) const {
  const double width = NearestClass(roadWidth, {20.0, 30.0}, {20.0, 30.0});
  const double overhang = NearestClass(m_dOverhangThickness, {1.0, 4.0}, {1.0, 4.0});
  const double r = m_dOpeningWidth / roadWidth;
  const double ratio = overhang == 4 ? NearestClass(r, {25.0, 33.0, 50.0}, {0.25, 0.33, 0.5})
                                     : NearestClass(r, {25.0, 37.5, 50.0}, {0.25, 0.375, 0.5});
  const CoefficientRow* row = FindRow(width, overhang, ratio);
  if (row == nullptr) row = FindRow(width, overhang, kFallbackRatioClass);
  const bool absorbing = CRTNTransmission::GetalphaARTN(m_surfaceAbsorption, spectrumType) > kAbsorbingSurface;
  const double(&q)[4] = absorbing ? row->absorbing : row->reflecting;
  q1 = q[0];
  q2 = q[1];
  q3 = q[2];
  q4 = q[3];
}

bool CCanalRoad::GetVirtualSourcePosition(const CPolyline& polyline, const CRoad& road, const CVector3D& source,
                                          const CVector3D& target, CVector3D& virtualSource, double& theta1,
                                          double& theta2) const {
  const CPolyline opening =
      polyline.GetOffsetPolyline(road.m_dHorizontalOffset, road.m_dVerticalOffset + m_dDepth);
  CVector3D P0, P1;
  if (opening.GetNearestSegment(source, P0, P1) == 0) return false;
  virtualSource = CVector3D::FootOnLine(source, P0, P1) + kAboveOpening * kUnitZ3D;
  theta1 = kUnitZ3D.AngleBetween(target - virtualSource);

  // The plane of the opening holds the segment and its horizontal normal;
  // the bearing is measured there from the segment's direction, either way
  // along the road, so it lies within 0 .. 90 degrees.
  const CVector3D along = P1 - P0;
  CVector3D normal{-along.y, along.x, 0.0};
  normal.Normalize();
  const CVector3D plane[3] = {P0, P1, P1 + kOpeningPlaneReach * normal};
  const CVector3D projected = CVector3D::ProjectOntoPlane(target, plane);
  theta2 = along.AngleBetween(projected - virtualSource);
  if (theta2 > std::numbers::pi / 2) theta2 = std::numbers::pi - theta2;
  return true;
}
