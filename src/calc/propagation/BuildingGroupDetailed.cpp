// The detailed method behind building groups: besides the direct view of the
// source line past the buildings, the sound that building walls reflect once
// or twice towards the prediction point, found with mirror images of the
// point, and the sound diffracted once at a building corner from eleven point
// sources along the source line.
//
// A reflected view is traced through windows: the part of each reflecting
// wall through which the image sees the source line. Each step below narrows
// the source line or a window; an empty one ends the view with angle 0.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/propagation/BuildingGroup.h"
#include "calc/propagation/LineObstacle.h"
#include "model/BreakdownLines.h"
#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "platform/core/Format.h"

namespace {

// Point sources along the source line, 1 m apart from one end to the other.
constexpr int kDiffractionSources = 11;

// An image this close to the lane line (within the plan tolerance) has no
// usable distance from it: the reflection term divides by that distance.
constexpr double kMinImageDistance = kLineObstacleTolerance;

// True when the line from eye through K meets the line A-B at a point of
// the segment eye-K (the line stands between the eye and K).
bool MeetsBefore(const CVertex2D& eye, const CVertex2D& K, const CVertex2D& A, const CVertex2D& B) {
  CVertex2D Y;
  return eye.IntersectLines(K, A, B, Y) && eye.GetPositionOnSegment(K, Y) == 1;
}

// Cuts the segment A-B at the point X of its line: keepA and keepB tell
// whether the part at each end is kept. X on the segment: both kept moves the
// end nearer to X onto it, one kept moves the other end there, none empties
// the segment. X off the segment: the segment stays when A's part is kept,
// else it is empty. Returns false when the segment is empty.
bool CutAt(CVertex2D& A, CVertex2D& B, const CVertex2D& X, bool keepA, bool keepB) {
  if (A.GetPositionOnSegment(B, X) != 1) return keepA;
  if (keepA && keepB) {
    if ((X - A).GetLength() > (X - B).GetLength())
      B = X;
    else
      A = X;
  } else if (keepA) {
    B = X;
  } else if (keepB) {
    A = X;
  } else {
    return false;
  }
  return true;
}

// Narrows the window K-L on the mirror to the reflection points of the rays
// from T1 and T2 to the eye. False when a ray misses or nothing is common.
bool BoundByReflections(const CLineObstacle& mirror, const CVertex2D& T1, const CVertex2D& T2, const CVertex2D& eye,
                        CVertex2D& K, CVertex2D& L) {
  CVertex2D R1, R2;
  int strict = 0;
  if (!mirror.IntersectImageSegment(T1, eye, R1, strict) || !mirror.IntersectImageSegment(T2, eye, R2, strict))
    return false;
  return R1.GetCollinearOverlap(R2, K, L, K, L) != 0;
}

// Narrows the segment T1-T2 beyond the window K-L to where the lines from the
// eye's image in the mirror through K and L meet it. False when a line
// misses or nothing is common.
bool BoundBySightLines(const CLineObstacle& mirror, const CVertex2D& eye, const CVertex2D& K, const CVertex2D& L,
                       CVertex2D& T1, CVertex2D& T2) {
  CVertex2D Ka, La;
  if (!mirror.GetImageCrossing(eye, K, T1, T2, Ka) || !mirror.GetImageCrossing(eye, L, T1, T2, La)) return false;
  return Ka.GetCollinearOverlap(La, T2, T1, T1, T2) != 0;
}

// Cuts the source line Q1-Q2 and the window K-L on the mirror where the
// source line's line meets the mirror's line (nothing when they are
// parallel). The source line keeps the part on the mirror's reflecting side,
// given by refSide and keepRefSide; the window keeps the ends through which
// eye sees past the source line. False when either becomes empty.
bool CutAtSourceLine(const CLineObstacle& mirror, const CVertex2D& eye, int refSide, bool keepRefSide, CVertex2D& Q1,
                     CVertex2D& Q2, CVertex2D& K, CVertex2D& L) {
  CVertex2D X;
  if (!Q1.IntersectLines(Q2, mirror.m_ptStart, mirror.m_ptEnd, X)) return true;
  const bool keep1 = (mirror.GetSide(Q1) == refSide) == keepRefSide;
  const bool keep2 = (mirror.GetSide(Q2) == refSide) == keepRefSide;
  if (!CutAt(Q1, Q2, X, keep1, keep2)) return false;
  return CutAt(K, L, X, !MeetsBefore(eye, K, Q1, Q2), !MeetsBefore(eye, L, Q1, Q2));
}

// What the last image of a chain of one or two reflections sees of the
// source line: Phi the angle of the whole line, phi the angle seen through
// the walls past the buildings, W the distance from the lane line (of the
// farther image for two reflections).
struct ReflectedView {
  double Phi = 0;
  double phi = 0;
  double W = 0;
};

// False when the chain adds nothing: the image sees no angle of the source
// line, or it lies on the lane line, where the term (phi / Phi)(M / W) would
// divide by a zero distance.
bool SeeReflected(const CBuildingGroupFigures& f, const CVertex2D& P, const CBuildingIndex& buildings,
                  const CLineReflectionChain& chain, ReflectedView& view) {
  const bool twice = chain.size() == 4;
  const CVertex2D& I = chain[chain.size() - 2].m_ptImage;
  view.Phi = (f.Q1 - I).AngleBetween(f.Q2 - I);
  if (view.Phi <= 0) return false;
  // Each chain starts from the whole source line.
  CVertex2D q1 = f.Q1;
  CVertex2D q2 = f.Q2;
  view.phi = twice ? GetVisibleAngleOfImage2(P, q1, q2, buildings, chain)
                   : GetVisibleAngleOfImage1(P, q1, q2, buildings, chain);
  if (view.phi <= 0) return false;
  view.W = f.DistanceFromLane(I);
  if (twice) view.W = std::max(view.W, f.DistanceFromLane(chain[1].m_ptImage));
  return view.W > kMinImageDistance;
}

// True when the triangle and the segment a-b lie farther apart than margin
// along one of the triangle's edge normals or the segment's direction or
// normal: then no point of one lies within margin of the other.
bool ApartAlongAnAxis(const std::array<CVertex2D, 3>& triangle, const CVertex2D& a, const CVertex2D& b,
                      double margin) {
  // The axes are not of unit length: the gap is compared with the margin
  // times the axis's length, as squares.
  const auto apartAlong = [&](const CVertex2D& axis) {
    const double t0 = Dot(axis, triangle[0]);
    const double t1 = Dot(axis, triangle[1]);
    const double t2 = Dot(axis, triangle[2]);
    const double sa = Dot(axis, a);
    const double sb = Dot(axis, b);
    const double gap = std::max(std::min(sa, sb) - std::max({t0, t1, t2}), std::min({t0, t1, t2}) - std::max(sa, sb));
    return gap > 0 && gap * gap > margin * margin * Dot(axis, axis);
  };
  const CVertex2D d = b - a;
  if (apartAlong(d) || apartAlong({-d.y, d.x})) return true;
  for (std::size_t i = 0; i < 3; ++i) {
    const CVertex2D e = triangle[(i + 1) % 3] - triangle[i];
    if (apartAlong({-e.y, e.x})) return true;
  }
  return false;
}

// The walls of the corridor buildings as the chains over two of them ask
// for them: each wall's line with the unit normal towards its building. Of
// a pair of walls it tells, before the chain over them is made, where the
// check refuses that chain or its second image sees nothing of the source
// line through the walls, so that the pairs of a town, whose count grows as
// the square of its walls, cost a few products each.
class CWallPairs {
 public:
  CWallPairs(const std::vector<CLineObstacle>& lines, const CVertex2D& Q1, const CVertex2D& Q2) : m_Q1(Q1), m_Q2(Q2) {
    m_walls.reserve(lines.size());
    for (const CLineObstacle& line : lines) {
      CWall& wall = m_walls.emplace_back();
      wall.start = line.m_ptStart;
      wall.end = line.m_ptEnd;
      CVertex2D along = line.m_ptEnd - line.m_ptStart;
      wall.usable = along.Normalize() > 0 && std::isfinite(along.x) && std::isfinite(along.y);
      wall.inward = line.m_bInteriorOnRight ? CVertex2D{along.y, -along.x} : CVertex2D{-along.y, along.x};
      wall.offset = Dot(wall.inward, wall.start);
      wall.sourceInside = wall.DepthOf(Q1) > kWindowReach && wall.DepthOf(Q2) > kWindowReach;
    }
  }

  // False when the chain from P over wall `first` (the wall next to P, in
  // which P's image is I1) and then wall `second` to the source is refused
  // by the check, or GetVisibleAngleOfImage2 gives it 0; true when it may
  // see the source line.
  bool MaySee(std::size_t first, const CVertex2D& I1, std::size_t second) const {
    const CWall& F = m_walls[first];
    const CWall& G = m_walls[second];
    if (!F.usable || !G.usable) return true;
    // The check refuses a second image I2 that does not lie on its wall's
    // building side: so I1 clearly on that side of G's line.
    const double depth = G.DepthOf(I1);
    if (depth > kImageSideMargin) return false;
    // The window on G keeps where it meets the rays from the source line to
    // I2, the window on F where it meets those from G's window to I1: each
    // such ray's crossing with the wall's line lies on the ray, or within
    // the tolerance of its ends, and the windows within their walls. Were
    // the triangle of the source line and I2 apart from G, or that of G and
    // I1 apart from F, a window would be empty. First the quick cases: I2
    // (as deep inside G's line as I1 is outside it) and the source line
    // clearly inside G's line; G's ends and I1 clearly on one side of F's.
    if (G.sourceInside && depth < -kWindowReach) return false;
    const double start = F.DepthOf(G.start);
    const double end = F.DepthOf(G.end);
    const double image = F.DepthOf(I1);
    if (std::min({start, end, image}) > kWindowReach || std::max({start, end, image}) < -kWindowReach) return false;
    const CVertex2D I2 = I1 - 2 * depth * G.inward;
    if (ApartAlongAnAxis({m_Q1, m_Q2, I2}, G.start, G.end, kWindowReach)) return false;
    return !ApartAlongAnAxis({G.start, G.end, I1}, F.start, F.end, kWindowReach);
  }

 private:
  // Far beyond the rounding of an image [m].
  static constexpr double kImageSideMargin = 1e-6;
  // The tolerance at a ray's ends, with room for rounding [m].
  static constexpr double kWindowReach = 5 * kLineObstacleTolerance;

  struct CWall {
    CVertex2D start, end;
    CVertex2D inward;  // unit normal towards the building
    double offset = 0;  // of the line along inward
    bool usable = false;
    bool sourceInside = false;  // both ends of the source line clearly inside the line

    // How far p lies inside the wall's line [m].
    double DepthOf(const CVertex2D& p) const { return Dot(inward, p) - offset; }
  };
  std::vector<CWall> m_walls;
  CVertex2D m_Q1, m_Q2;
};

}  // namespace

double GetVisibleAngleOfImage1(const CVertex2D& P, CVertex2D& Q1, CVertex2D& Q2, const CBuildingIndex& buildings,
                               const CLineReflectionChain& chain) {
  if (chain.size() != 3 || chain[1].m_pLine == nullptr) return 0;
  const CLineObstacle& E = *chain[1].m_pLine;
  const CVertex2D I = E.Mirror(P);
  CVertex2D K = E.m_ptStart;
  CVertex2D L = E.m_ptEnd;

  // The source line on P's side of the wall; the window past it.
  if (!CutAtSourceLine(E, I, E.GetSide(P), true, Q1, Q2, K, L)) return 0;
  // The window between the reflection points of the source line's ends, and
  // the source line seen through that window.
  if (!BoundByReflections(E, Q1, Q2, P, K, L)) return 0;
  if (!BoundBySightLines(E, P, K, L, Q1, Q2)) return 0;

  // The source line's ends, and the points of it that corners on the way
  // (between P and the window, or between the window and the source line)
  // mark by their sight lines from the image.
  std::vector<CVertex2D> candidates{Q1, Q2};
  const CCornerRegion beforeWall(buildings, {P, K, L});
  const CCornerRegion afterWall(buildings, {K, Q1, Q2, L});
  std::vector<std::size_t> near;
  buildings.FindNear({&beforeWall, &afterWall}, near);
  for (std::size_t i : near) {
    for (const CVertex2D& corner : buildings.GetBuildings()[i].m_corners) {
      CVertex2D X, q;
      if (beforeWall.HoldsInside(corner) && LineMeetsSegment(P, corner, E.m_ptStart, E.m_ptEnd, X) &&
          E.GetImageCrossing(P, X, Q1, Q2, q))
        candidates.push_back(q);
      if (afterWall.HoldsInside(corner) && E.GetImageCrossing(P, corner, Q1, Q2, q)) candidates.push_back(q);
    }
  }

  // A point counts when its reflected ray reaches P past every building.
  std::vector<CVertex2D> visible;
  CBuildingIndex::CRecentBlocking blocking[2];
  for (const CVertex2D& q : candidates) {
    CVertex2D R;
    int strict = 0;
    if (!E.IntersectImageSegment(P, q, R, strict)) continue;
    if (buildings.IsAnySegmentThrough(q, R, blocking[0]) || buildings.IsAnySegmentThrough(R, P, blocking[1])) continue;
    visible.push_back(q);
  }
  return SumPairedAngles(I, std::move(visible), Q1);
}

double GetVisibleAngleOfImage2(const CVertex2D& P, CVertex2D& Q1, CVertex2D& Q2, const CBuildingIndex& buildings,
                               const CLineReflectionChain& chain) {
  if (chain.size() != 4 || chain[1].m_pLine == nullptr || chain[2].m_pLine == nullptr) return 0;
  // F reflects next to P, G next to the source.
  const CLineObstacle& F = *chain[1].m_pLine;
  const CLineObstacle& G = *chain[2].m_pLine;
  const CVertex2D I1 = F.Mirror(P);
  const CVertex2D I2 = G.Mirror(I1);
  CVertex2D K1 = F.m_ptStart;
  CVertex2D L1 = F.m_ptEnd;
  CVertex2D K2 = G.m_ptStart;
  CVertex2D L2 = G.m_ptEnd;

  // The source line on G's reflecting side (away from I2); G's window past it.
  if (!CutAtSourceLine(G, I2, G.GetSide(I2), false, Q1, Q2, K2, L2)) return 0;

  // The two windows where the walls' lines meet: G's window keeps the ends
  // that I1 sees through F's line, F's window those that G's line does not
  // hide from I1.
  CVertex2D X;
  if (G.m_ptStart.IntersectLines(G.m_ptEnd, F.m_ptStart, F.m_ptEnd, X)) {
    if (!CutAt(K2, L2, X, MeetsBefore(I1, K2, F.m_ptStart, F.m_ptEnd), MeetsBefore(I1, L2, F.m_ptStart, F.m_ptEnd)))
      return 0;
    if (!CutAt(K1, L1, X, !MeetsBefore(I1, K1, G.m_ptStart, G.m_ptEnd), !MeetsBefore(I1, L1, G.m_ptStart, G.m_ptEnd)))
      return 0;
  }

  // Each window and the source line bounded by what the next step can reach.
  if (!BoundByReflections(G, Q1, Q2, I1, K2, L2)) return 0;
  if (!BoundByReflections(F, K2, L2, P, K1, L1)) return 0;
  if (!BoundBySightLines(F, P, K1, L1, K2, L2)) return 0;
  if (!BoundBySightLines(G, I1, K2, L2, Q1, Q2)) return 0;

  // The source line's ends, and the points of it that corners on the way
  // mark, traced back through the mirrors they lie beyond.
  std::vector<CVertex2D> candidates{Q1, Q2};
  const CCornerRegion beforeF(buildings, {P, K1, L1});
  const CCornerRegion betweenWalls(buildings, {K1, K2, L2, L1});
  const CCornerRegion afterG(buildings, {K2, Q1, Q2, L2});
  std::vector<std::size_t> near;
  buildings.FindNear({&beforeF, &betweenWalls, &afterG}, near);
  for (std::size_t i : near) {
    for (const CVertex2D& corner : buildings.GetBuildings()[i].m_corners) {
      CVertex2D X1, X2, q;
      if (beforeF.HoldsInside(corner) && LineMeetsSegment(P, corner, F.m_ptStart, F.m_ptEnd, X1) &&
          F.GetImageCrossing(P, X1, G.m_ptStart, G.m_ptEnd, X2) && G.GetImageCrossing(I1, X2, Q1, Q2, q))
        candidates.push_back(q);
      if (betweenWalls.HoldsInside(corner) && F.GetImageCrossing(P, corner, G.m_ptStart, G.m_ptEnd, X2) &&
          G.GetImageCrossing(I1, X2, Q1, Q2, q))
        candidates.push_back(q);
      if (afterG.HoldsInside(corner) && G.GetImageCrossing(I1, corner, Q1, Q2, q)) candidates.push_back(q);
    }
  }

  // A point counts when its twice reflected ray reaches P past every
  // building. The rays of neighbouring points tend to end in the same
  // buildings: each leg asks first the one that ended the last.
  std::vector<CVertex2D> visible;
  CBuildingIndex::CRecentBlocking blocking[3];
  for (const CVertex2D& q : candidates) {
    CVertex2D R2, R1;
    int strict = 0;
    if (!G.IntersectImageSegment(I1, q, R2, strict) || buildings.IsAnySegmentThrough(q, R2, blocking[0])) continue;
    if (!F.IntersectImageSegment(P, R2, R1, strict)) continue;
    if (buildings.IsAnySegmentThrough(R2, R1, blocking[1]) || buildings.IsAnySegmentThrough(R1, P, blocking[2]))
      continue;
    visible.push_back(q);
  }
  return SumPairedAngles(I2, std::move(visible), Q1);
}

double CalcBuildingGroupDetailed(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                 const CPredictivePoint& point, double hP, const CBuildingIndex& index) {
  const std::vector<CBuilding>& buildings = index.GetBuildings();
  if (buildings.empty()) return 0;
  CBuildingGroupFigures f;
  if (!GetBuildingGroupFigures(laneStart, laneEnd, S, point, hP, index, f)) return 0;

  const CVertex2D P{point.m_ptPosition.x, point.m_ptPosition.y};
  const CVertex2D s{S.x, S.y};
  const double Phi = (f.Q1 - P).AngleBetween(f.Q2 - P);
  if (Phi <= 0) return 0;
  const double phi = GetVisibleAngle(P, f.Q1, f.Q2, index);
  if (f.m == 1 && buildings.size() == 1) return buildings.front().GetSingleBuildingCorrection(S, point, hP);
  const double M = f.DistanceFromLane(P);

  WriteBuildingGroupHeader(point, u"詳細", f, Phi, phi);
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", 予測点から音源への垂線距離[m]→, %.3f", M);

  // Every wall of the corridor buildings, complete before any chain points
  // into it; then the chains over one wall and over two, each in the order
  // of its walls, the wall next to P first.
  std::vector<CLineObstacle> lines;
  lines.reserve(4 * buildings.size());
  for (const CBuilding& b : buildings) b.GetEdgeLines(lines);
  const int count = static_cast<int>(lines.size());
  CLineReflectionChain chain;
  chain.reserve(4);

  // Reflected sound.
  double Rsum = 0;
  ReflectedView view;
  AppendBreakdown(point, u", 【1次反射音成分の計算】");
  for (int e = 1; e <= count; ++e) {
    const int sequence[] = {e};
    if (!MakeLineReflectionChain(sequence, P, s, lines, chain) || !SeeReflected(f, P, index, chain, view)) continue;
    Rsum += (view.phi / view.Phi) * (M / view.W);
    const CVertex2D& I = chain[1].m_ptImage;
    WriteBreakdownFormat(point, EBreakdownMode::Append, u", 「1次反射音虚像点」 X[m]→, %.3f, Y[m]→, %.3f", I.x, I.y);
    WriteBreakdownFormat(point, EBreakdownMode::Append, u", 1次反射音見通し角Φ[rad]→, %.3f, 1次反射音建物群見通し角[rad]→, %.3f, "
                                u"1次虚像点から音源への垂線距離[m]→, %.3f",
                                view.Phi, view.phi, view.W);
  }
  AppendBreakdown(point, u", 【2次反射音成分の計算】");
  const CWallPairs pairs(lines, f.Q1, f.Q2);
  for (int e1 = 1; e1 <= count; ++e1) {
    const CVertex2D firstImage = lines[static_cast<std::size_t>(e1 - 1)].Mirror(P);
    for (int e2 = 1; e2 <= count; ++e2) {
      if (!index.IsScan() &&
          !pairs.MaySee(static_cast<std::size_t>(e1 - 1), firstImage, static_cast<std::size_t>(e2 - 1)))
        continue;
      const int sequence[] = {e1, e2};
      if (!MakeLineReflectionChain(sequence, P, s, lines, chain) || !SeeReflected(f, P, index, chain, view)) continue;
      Rsum += (view.phi / view.Phi) * (M / view.W);
      const CVertex2D& I1 = chain[1].m_ptImage;
      const CVertex2D& I2 = chain[2].m_ptImage;
      WriteBreakdownFormat(point, EBreakdownMode::Append, u", 「2次反射音虚像点」 X[m]→, %.3f, Y[m]→, %.3f", I1.x, I1.y);
      WriteBreakdownFormat(point, EBreakdownMode::Append, u", 「1次反射音虚像点」 X[m]→, %.3f, Y[m]→, %.3f", I2.x, I2.y);
      WriteBreakdownFormat(point, EBreakdownMode::Append, u", 2次反射音見通し角Φ[rad]→, %.3f, 2次反射音建物群見通し角[rad]→, %.3f, "
                                  u"虚像点から音源への垂線距離[m]→, %.3f",
                                  view.Phi, view.phi, view.W);
    }
  }
  const double R = 0.201 * Rsum;

  // Diffracted sound: every corner of a building that hides P from a point
  // source, seen freely from both.
  AppendBreakdown(point, u", 【1次回折音成分の計算】");
  double Dsum = 0;
  int corners = 0;
  std::vector<std::size_t> blocking;
  CBuildingIndex::CRecentBlocking hiding[2];
  for (int j = 0; j < kDiffractionSources; ++j) {
    const CVertex2D Xj = f.Q2 + static_cast<double>(j) * f.u;
    index.FindSegmentThrough(Xj, P, blocking);
    for (std::size_t b : blocking) {
      for (const CVertex2D& c : buildings[b].m_corners) {
        if (index.IsAnySegmentThrough(Xj, c, hiding[0]) || index.IsAnySegmentThrough(c, P, hiding[1])) continue;
        const double delta = (P - c).GetLength() + (c - Xj).GetLength() - (P - Xj).GetLength();
        Dsum += 0.251 / (0.522 * delta + 1);
        ++corners;
        WriteBreakdownFormat(point, EBreakdownMode::Append, u", 「離散点音源」 X[m]→, %.3f, Y[m]→, %.3f", Xj.x, Xj.y);
        WriteBreakdownFormat(point, EBreakdownMode::Append, u", 1次回折点 X[m]→, %.3f, Y[m]→, %.3f", c.x, c.y);
        WriteBreakdownFormat(point, EBreakdownMode::Append, u", 経路差[m]→, %.3f", delta);
      }
    }
  }
  double D = 0;
  if (corners < 1)
    AppendBreakdown(point, u", 1次回折点なし");
  else
    D = 0.346 * Dsum / corners;

  const double dLB =
      10 * std::log10(0.288 * f.GetBuiltUpTerm() + 1.16 * phi / Phi + 0.039 + R + D) * (1 + 0.017 * f.X) - 0.063 * f.X;
  WriteBreakdownFormat(point, EBreakdownMode::Append, u", 建物群減衰補正量ΔLB[dB]→, %.2f", dLB);
  return dLB;
}

double CalcBuildingGroupDetailed(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                 const CPredictivePoint& point, double hP, const std::vector<CBuilding>& buildings) {
  return CalcBuildingGroupDetailed(laneStart, laneEnd, S, point, hP, CBuildingIndex(buildings));
}
