// The sound of a vehicle in a semi-underground section leaves through the
// opening at the top of the cut. It is represented by a virtual source in
// the opening above the vehicle whose power carries the corrections of the
// opening's geometry, its directivity gain, the surface absorption and the
// louver; after the open-air propagation the level is corrected by the
// opening's directivity towards the point.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/StructureSources.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/Sound.h"
#include "model/BreakdownLines.h"
#include "model/CanalRoad.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vector3D.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace {

// Height of the virtual source above the opening line [m].
constexpr double kAboveOpening = 0.01;
// How far beside the opening line the point lies that spans the plane of
// the opening with it [m].
constexpr double kOpeningPlaneReach = 5000.0;
// A road surface with a larger spectrum-weighted absorption coefficient
// counts as absorbing.
constexpr double kAbsorbingSurface = 0.04;
// Above this absorption coefficient the road surface lowers the power by
// 1 dB.
constexpr double kAbsorptionCorrectionFrom = 0.15;
constexpr double kAbsorptionCorrection = -1.0;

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

// The point of the polyline nearest to Q, each segment offering the foot
// of the perpendicular from Q or, when the foot lies beyond one of its
// ends, that end; the first segment wins ties. Its segment's ends go to S0
// and S1. False for a polyline without a segment.
bool GetNearestPolylinePoint(const CPolyline& line, const CVector3D& Q, CVector3D& nearest, CVector3D& S0,
                             CVector3D& S1) {
  double best = std::numeric_limits<double>::infinity();
  bool found = false;
  for (std::size_t i = 0; i + 1 < line.m_points.size(); ++i) {
    const CVector3D& p0 = line.m_points[i];
    const CVector3D& p1 = line.m_points[i + 1];
    CVector3D F = CVector3D::FootOnLine(Q, p0, p1);
    switch (p0.GetPositionOnSegment(p1, F)) {
      case 0: F = p1; break;
      case 2: F = p0; break;
      default: break;
    }
    const double distance = (F - Q).GetLength();
    if (!found || distance < best) {
      best = distance;
      nearest = F;
      S0 = p0;
      S1 = p1;
      found = true;
    }
  }
  return found;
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
      polyline.Simplified().GetOffsetPolyline(road.m_dHorizontalOffset, road.m_dVerticalOffset + m_dDepth);
  // The opening above the vehicle is its nearest point. Where the road
  // bends, a vehicle on the inside of the bend may have no perpendicular
  // foot on either segment next to the vertex; the vertex is then nearest.
  CVector3D nearest, P0, P1;
  if (!GetNearestPolylinePoint(opening, source, nearest, P0, P1)) return false;
  virtualSource = nearest + kAboveOpening * kUnitZ3D;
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

double CCanalRoad::CalcLevel(const CRoadTrafficNoise& model, const CVector3D& source, const CPredictivePoint& point,
                             double LWA, std::vector<double>& held, CPropagationCache* cache) const {
  held.clear();
  const CCurrentRoad current = GetCurrentRoad(model, point);
  const CRoad& road = current.road;
  const double W = road.m_dWidth;
  const double b = m_dOpeningWidth;
  const double h = m_dDepth;
  const double alpha = CRTNTransmission::GetalphaARTN(m_surfaceAbsorption, road.m_nPavement);

  // Correction for the opening's geometry. On dense-graded pavement the
  // surface counts as reflecting here. An opening without width, or one
  // for which the logarithm has no positive argument, lets no sound out.
  const double a = road.m_nPavement == EPavementKind::DenseGraded ? 0.0 : alpha;
  const double argument = (W - b) * (1 - a) * b / (((1 - a) * b + a * W) * W) +
                          (2 / std::numbers::pi) * std::atan(b / (2 * h)) + std::numbers::pi * b * h / (3 * W * W);
  if (!(b > 0) || !(argument > 0)) {
    WriteBreakdownLine(point, u"半地下構造道路, 開口部が閉じているので音源無しとする");
    return kNoSoundLevel;
  }
  const double dim = 10 * std::log10(argument);
  double q1 = 0, q2 = 0, q3 = 0, q4 = 0;
  GetDirectivityCoefficients(W, road.m_nPavement, q1, q2, q3, q4);
  const double dir = q4;
  const double abs = alpha > kAbsorptionCorrectionFrom ? kAbsorptionCorrection : 0.0;
  const double louver = m_dLouverCorrection;

  CVector3D at;
  double theta1 = 0, theta2 = 0;
  if (!GetVirtualSourcePosition(current.groundLine.m_polyline, road, source, point.m_ptPosition, at, theta1, theta2))
    throw CString(u"半地下構造情報取得エラー");

  WriteBreakdownText(point, EBreakdownMode::NewLine, [&] {
    return Format(u"半地下構造道路, 仮想点音源S' X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f", at.x, at.y, at.z);
  });
  WriteBreakdownText(point, EBreakdownMode::Append, [&] {
    return Format(
        u", LWA[dB]→, %.2f, ΔLdim_su[dB]→, %.2f, ΔLdir_su[dB]→, %.2f, ΔLabs_su[dB]→, %.2f, ΔLlouver[dB]→, %.2f", LWA,
        dim, dir, abs, louver);
  });
  MoveBreakdownDepth(point, 1);
  CSound sound = MakeStructureSource(at, LWA + dim + dir + abs + louver, ESoundSourceKind::SemiUnderground, road);
  sound.m_dDistanceLimit = W / 2;
  const double L = PropagateInOpenAir(model, sound, point, held, cache);

  // Directivity of the opening: full towards the zenith, down to q1 level
  // with the opening and across the road. A point below the opening's
  // plane gets the value at its level.
  const double cosTheta1 = std::max(0.0, std::cos(theta1));
  const double dL = 10 * std::log10(q1 + (1 - q1) * std::pow(cosTheta1, q2 * std::pow(std::sin(theta2), q3)));
  const double level = L + dL;
  WriteBreakdownText(point, EBreakdownMode::Append,
                     [&] { return Format(u", 指向性補正後のA特性音圧レベル[dB]→, %.2f", level); });
  MoveBreakdownDepth(point, -1);
  return level;
}
