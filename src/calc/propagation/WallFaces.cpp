// Walls as faces of the propagation scene: for one source and one prediction
// point every segment of a wall line near the line of sight becomes the faces
// of its kind, a single barrier face, the closed box of a right-angle wedge,
// the side and centre walls of an overhanging barrier, the one straight wall
// of an improved-top barrier, or the slope of an embankment shoulder.
//
// A wall face numbers its edges 0 upper, 1 end side, 2 lower, 3 start side;
// the wall keeps its edge flags in the order upper, lower, start side, end
// side. Only the first segment carries the start-side edge and only the last
// the end-side edge.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "calc/propagation/DiffractionRoutes.h"
#include "calc/propagation/ObstacleList.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/SceneIndex.h"
#include "calc/propagation/TwoEdgeRoute.h"
#include "model/EnumNames.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "model/Wall.h"

namespace {

// Blocking dummies lie this much deeper inside a wedge than the touch
// distance, so that a leg over the wedge touching its outer faces within the
// touch distance never reaches them [m].
constexpr double kDummyDepthMargin = 0.01;
// Walls of a wedge whose unit directions differ by less than this lean
// alike.
constexpr double kParallelWalls = 1e-12;
// Highest knife edge or standard barrier that counts as a low barrier [m].
constexpr double kLowBarrierHeight = 1.25;
// Touch distance of the route search that places an improved top's straight
// wall: the single-precision value of 0.01 m.
constexpr double kVirtualWallTouch = static_cast<double>(0.01f);

CVector3D Unit(CVector3D v) {
  v.Normalize();  // a zero vector stays zero
  return v;
}

CMyRect Translated(const CMyRect& r, const CVector3D& d) { return {r.m_pt[0] + d, r.m_pt[1] + d, r.m_pt[2] + d}; }

// The rectangle shrunk by s inside its plane on all four edges (an edge
// shorter than 2 s shrinks to its middle).
CMyRect Inset(const CMyRect& r, double s) {
  CVector3D c[4];
  r.GetCorners(c);
  CVector3D along = c[1] - c[0];
  CVector3D across = c[3] - c[0];
  const double sa = std::min(s, along.Normalize() / 2);
  const double sc = std::min(s, across.Normalize() / 2);
  const CVector3D a = sa * along;
  const CVector3D b = sc * across;
  return {c[0] + a + b, c[1] - a + b, c[2] - a - b};
}

// The segment's ends raised by H perpendicular to it in its vertical plane,
// and the horizontal left normal of the segment.
struct RaisedSegment {
  CVector3D a1, a2, n;
};

RaisedSegment Raise(const CVector3D& P0, const CVector3D& P1, double H) {
  RaisedSegment r;
  r.a1 = CVector3D::OffsetAlongSlopeNormal(P0, P1, P0, H);
  r.a2 = CVector3D::OffsetAlongSlopeNormal(P0, P1, P1, H);
  r.n = Unit(Cross(r.a2 - r.a1, P1 - r.a2));
  return r;
}

// A wall of height H (none above the line when H <= 0) standing d to the
// left of the segment (right for a negative d), its lower edge t further
// left than its upper edge.
//
// The upper edge runs H straight above the segment, so that the upper edges
// of the faces on consecutive segments pass through one point above their
// common vertex, and the wall's top follows the line over crests and sags
// without a notch between its faces. A face is a rectangle, square to its
// upper edge; on a sloping segment it is drawn out along the segment at each
// end until it holds the whole of the wall over the segment: at the end
// where the segment is higher, the upper edge ends above the vertex and the
// foot reaches beyond it; at the lower end the foot ends at the vertex and
// the upper edge reaches beyond it, below the top of the next face at a sag.
// So two faces that meet at a vertex together block every line through the
// wall below its top there. reach (>= H) sets how far the ends are drawn
// out, for faces that must end square with a taller face of the same wall.
// A level segment gives the rectangle over it exactly.
CMyRect SideWall(const CVector3D& P0, const CVector3D& P1, double H, double d, double t, double reach) {
  if (P0.z == P1.z || (P0.x == P1.x && P0.y == P1.y)) {
    if (H > 0) {
      const RaisedSegment r = Raise(P0, P1, H);
      return {r.a1 + d * r.n, r.a2 + d * r.n, P1 + (d + t) * r.n};
    }
    return {CVector3D::OffsetHorizontal(P0, P1, P0, d), CVector3D::OffsetHorizontal(P0, P1, P1, d),
            CVector3D::OffsetHorizontal(P0, P1, P1, d + t)};
  }
  const double h = std::max(H, 0.0);
  const CVector3D n = CVector3D::OffsetHorizontal(P0, P1, CVector3D(), 1.0);
  const CVector3D u = Unit(P1 - P0);
  const CVector3D up{0, 0, h};
  // A point h straight above a vertex lies h u.z along the segment from the
  // vertex itself: the rectangle's ends lie, along the segment, that far
  // beyond the vertex at its higher end and at the vertex at its lower end
  // (for the tallest face, reach), and its upper corners h u.z before them.
  const double lift = std::max(reach, h) * u.z;
  const double before = std::min(0.0, lift);
  const double beyond = std::max(0.0, lift);
  const double corner = h * u.z;
  return {P0 + up + d * n + (before - corner) * u, P1 + up + d * n + (beyond - corner) * u,
          P1 + (d + t) * n + beyond * u};
}

// A face of a wedge between its walls (its edge on the left wall ending at
// the wall's corner from, its corner right on the right wall) moved s inside
// the wedge: towards the left wall's corner to, and along the right wall
// from right towards rightTo.
bool InsetBetweenWalls(const CMyRect& face, const CVector3D& from, const CVector3D& to,
                       const CVector3D& right, const CVector3D& rightTo, double s, CMyRect& dummy) {
  const CVector3D u = Unit(to - from), v = Unit(rightTo - right);
  // Walls that lean alike: the face moved along them.
  if (Cross(u, v).GetLength() <= kParallelWalls) {
    dummy = Translated(face, s * u);
    return true;
  }
  if (s > (to - from).GetLength()) return false;
  const CVector3D moved = from + s * u;
  CVector3D closest[2];
  if (GetClosestPointsOfLines(closest, moved, moved + (right - from), right, rightTo) == 0) return false;
  const double along = Dot(closest[1] - right, v);
  if (along < 0 || along > (rightTo - right).GetLength()) return false;
  dummy = {face.m_pt[0] + s * u, moved, closest[1]};
  return true;
}

// The height that sets how far a face of the wall reaches along a sloping
// segment (SideWall): its own, except in the closed box of a right-angle
// wedge, whose walls end square with the taller one, so that its top, bottom
// and side faces close it.
double BoxReach(const CWall& w) { return std::max(w.m_dHeight, w.m_dRightHeight); }
double FaceReach(const CWall& w, double H) { return w.m_nKind == EWallKind::RightAngleWedge ? BoxReach(w) : H; }

// The closed box of a right-angle wedge on one segment, from its left and
// right walls.
struct WedgeBox {
  CMyRect left, right;
  CVector3D L1, L2, L3, R1, R2, R3, Lb, Rb;

  WedgeBox(const CWall& w, const CVector3D& P0, const CVector3D& P1)
      : left(SideWall(P0, P1, w.m_dHeight, w.m_dLeftDistance, w.m_dTopOffset, BoxReach(w))),
        right(SideWall(P0, P1, w.m_dRightHeight, -w.m_dRightDistance, w.m_dTopOffset, BoxReach(w))),
        L1(left.m_pt[0]),
        L2(left.m_pt[1]),
        L3(left.m_pt[2]),
        R1(right.m_pt[0]),
        R2(right.m_pt[1]),
        R3(right.m_pt[2]),
        Lb(L1 + (L3 - L2)),
        Rb(R1 + (R3 - R2)) {}

  CMyRect Top() const { return {L1, L2, R2}; }
  CMyRect Bottom() const { return {Lb, L3, R3}; }
  // The top and the bottom s inside the wedge: their edges on the left wall
  // moved s along it, and their edges on the right wall moved along that
  // wall so that they stay parallel to the face. False where the wedge is
  // too thin for it, the face's edges leaving the walls (a low, far-leaning
  // left wall under a steep top): such a dummy would stand outside the
  // wedge and block sound passing it.
  bool InsetTop(double s, CMyRect& dummy) const { return InsetBetweenWalls(Top(), L2, L3, R2, R3, s, dummy); }
  bool InsetBottom(double s, CMyRect& dummy) const { return InsetBetweenWalls(Bottom(), L3, L2, R3, R2, s, dummy); }

  // With a top offset the right wall leans: the side faces run square to
  // the left wall's upper edge.
  CMyRect StartSide(double t) const { return {L1, t != 0 ? CVector3D::FootOnLine(L1, R1, Rb) : R1, Rb}; }
  CMyRect EndSide(double t) const { return {L2, t != 0 ? CVector3D::FootOnLine(L2, R2, R3) : R2, R3}; }
};

// The wall's edge flags on a face: upper to edge 0, lower to edge 2, start
// side to edge 3 on the first segment, end side to edge 1 on the last.
void MapEdgeFlags(const int (&wall)[4], int (&face)[4], int first, int last) {
  face[0] = wall[0];
  face[1] = last ? wall[3] : 0;
  face[2] = wall[1];
  face[3] = first ? wall[2] : 0;
}

// Flags of the edges that bound a box face's reflecting side: upper and
// lower always, the start side on the first segment, the end side on the
// last.
void SetBoxFaceEdges(int (&face)[4], int first, int last) {
  face[0] = 1;
  face[1] = last ? 1 : 0;
  face[2] = 1;
  face[3] = first ? 1 : 0;
}

// Flags of the edges that bound the reflecting side of a wedge's outer start
// or end face: the upper edge and both side edges, and the lower edge when
// the wedge stands above the ground.
void SetSideFaceEdges(int (&face)[4], double verticalOffset) {
  face[0] = 1;
  face[1] = 1;
  face[2] = verticalOffset > 0 ? 1 : 0;
  face[3] = 1;
}

// The reflecting side of a face: reflects on it with the band, and bounded
// by the given reflected-sound edges.
void ReflectOnSide(CRectObstacle& face, bool side1, const CBand& absorption, void (*edges)(int (&)[4], int, int),
                   int first, int last) {
  if (side1) {
    face.m_bReflects1 = 1;
    face.m_absorption1 = absorption;
    edges(face.m_bLeftReflDiffraction, first, last);
  } else {
    face.m_bReflects2 = 1;
    face.m_absorption2 = absorption;
    edges(face.m_bRightReflDiffraction, first, last);
  }
}

void Append(std::vector<CRectObstacle>& obstacles, CRectObstacle& face, int kind, const CWall* owner) {
  face.m_nKind = kind;
  face.m_pOwner = owner;
  obstacles.push_back(face);
}

// A blocking dummy of a wedge: neither reflects nor diffracts.
void AppendDummy(std::vector<CRectObstacle>& obstacles, const CWall& wall, const CMyRect& rect,
                 const char16_t* name) {
  CRectObstacle face;
  face.m_rect = rect;
  face.Reset();
  face.m_nWallKind = wall.m_nKind;
  face.m_strName = name;
  Append(obstacles, face, EObstacleKind::WedgeFace, &wall);
}

bool IsLowBarrier(const CWall& w, const CVector3D& P0, const CVector3D& P1) {
  for (int k = 1; k < 4; ++k)
    if (w.m_bLeftDiffraction[k] != 0 || w.m_bRightDiffraction[k] != 0) return false;
  return P0.z == P1.z && w.m_dVerticalOffset == 0 && w.m_dTopOffset == 0 && w.m_dHeight <= kLowBarrierHeight;
}

int ShoulderKind(const CWall& w) {
  const double t = w.m_dTopOffset;
  if (w.m_dHeight == 0) return EObstacleKind::ShoulderFlat;
  if (t == 0) return EObstacleKind::ShoulderVertical;
  const bool slopeLeft = w.m_nSlopeSide == ESlopeSide::Left;
  // The slope runs to the side opposite its slope side: its reflecting side
  // is the one below.
  if ((slopeLeft && t < 0) || (!slopeLeft && t > 0)) return EObstacleKind::ShoulderSlopeLower;
  return EObstacleKind::ShoulderSlopeUpper;
}

// The slope of a shoulder from the segment down to its toe.
CMyRect SlopeFace(const CWall& w, const CVector3D& P0, const CVector3D& P1) {
  const double H = w.m_dHeight;
  const double t = w.m_dTopOffset;
  const CVector3D T = CVector3D::OffsetAlongSlopeNormal(P0, P1, P1, -H);
  if (H > 0) return {P0, P1, T + t * Unit(Cross(P1 - P0, T - P1))};
  return {P0, P1, CVector3D::OffsetHorizontal(P0, P1, T, t)};
}

// Reset, then what every fill sets: the wall kind, the kind, the slope's
// ground kind, the transmission loss (none through a slope) and the name
// with its suffix and the memo.
void BeginFill(const CWall& w, CRectObstacle& face, const char16_t* suffix, bool slope = false) {
  face.Reset();
  face.m_nWallKind = slope ? static_cast<int>(EWallKind::Shoulder) : w.m_nKind;
  face.m_nKind = slope ? EObstacleKind::ShoulderSlopeUpper : EObstacleKind::Face;
  face.m_nGroundKind = w.m_nSlopeGroundKind;
  face.m_bOnSourceGroundLine = 1;
  if (!slope) face.m_transmissionLoss = w.m_transmissionLoss;
  face.m_strName = GetWallKindName(w.m_nKind) + suffix;
  if (!w.m_strMemo.empty()) face.m_strName += u"(" + w.m_strMemo + u")";
}

// The reflection of the wall's two faces.
void CopyReflection(const CWall& w, CRectObstacle& face) {
  face.m_bReflects1 = w.m_bLeftReflects;
  face.m_bReflects2 = w.m_bRightReflects;
  face.m_absorption1 = w.m_leftAbsorption;
  face.m_absorption2 = w.m_rightAbsorption;
}

// A face of the wall itself: its edges, reflection and edge correction.
void FillWallFace(const CWall& w, CRectObstacle& face, int first, int last, const char16_t* suffix) {
  BeginFill(w, face, suffix);
  MapEdgeFlags(w.m_bLeftDiffraction, face.m_bLeftDiffraction, first, last);
  MapEdgeFlags(w.m_bRightDiffraction, face.m_bRightDiffraction, first, last);
  CopyReflection(w, face);
  face.m_nReflectionType1 = w.m_nLeftReflectionType;
  face.m_nReflectionType2 = w.m_nRightReflectionType;
  MapEdgeFlags(w.m_bLeftReflDiffraction, face.m_bLeftReflDiffraction, first, last);
  MapEdgeFlags(w.m_bRightReflDiffraction, face.m_bRightReflDiffraction, first, last);
  face.m_dEdgeCorrection = w.m_dEdgeCorrection;
}

// Takes the reflection off both sides of a face that only carries edges.
void MakeSilent(CRectObstacle& face) {
  face.m_bReflects1 = 0;
  face.m_bReflects2 = 0;
  face.m_absorption1.SetAll(1.0);
  face.m_absorption2.SetAll(1.0);
}

}  // namespace

void CWall::GetLeftFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const {
  face.m_rect = SideWall(P0, P1, m_dHeight, m_dLeftDistance, m_dTopOffset, FaceReach(*this, m_dHeight));
}

void CWall::GetRightFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const {
  face.m_rect = SideWall(P0, P1, m_dRightHeight, -m_dRightDistance, m_dTopOffset, FaceReach(*this, m_dRightHeight));
}

void CWall::GetCentreFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const {
  if (m_dMiddleHeight > 0) {
    face.m_rect = SideWall(P0, P1, m_dMiddleHeight, 0, m_dTopOffset, m_dMiddleHeight);
    return;
  }
  // No centre above the line: its upper edge on (or below) the segment.
  const RaisedSegment r = Raise(P0, P1, m_dMiddleHeight);
  face.m_rect = {r.a1, r.a2, CVector3D::OffsetHorizontal(P0, P1, P1, m_dTopOffset)};
}

void CWall::GetStartSideFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const {
  face.m_rect = WedgeBox(*this, P0, P1).StartSide(m_dTopOffset);
}

void CWall::GetEndSideFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const {
  face.m_rect = WedgeBox(*this, P0, P1).EndSide(m_dTopOffset);
}

bool CWall::GetBottomDummyFace(const CVector3D& P0, const CVector3D& P1, double touchDistance,
                               CRectObstacle& face) const {
  return WedgeBox(*this, P0, P1).InsetBottom(touchDistance + kDummyDepthMargin, face.m_rect);
}

void CWall::GetVirtualStraightWall(const CVector3D& P0, const CVector3D& P1, const CVector3D& S, const CVector3D& R,
                                   CRectObstacle& face) const {
  // The two crests as plain faces: only their upper edges diffract, from
  // both sides.
  std::vector<CRectObstacle> crests(2);
  GetLeftFace(P0, P1, crests[0]);
  GetRightFace(P0, P1, crests[1]);
  face.m_rect = crests[0].m_rect;

  COnePath node;
  const CObstacleFaces obstacles(crests);
  if (!FindDiffractionRoutes({.A = S, .B = R, .touch = kVirtualWallTouch, .obstacles = obstacles}, 1, node) ||
      node.m_routes.size() != 1)
    return;

  // The two points over which the sound passes the crests, A the nearer to
  // S unless both are crossed edges, and the crest face F of A.
  CVector3D A, B;
  const CRectObstacle* F = nullptr;
  const CRectObstacle* other = nullptr;
  if (!GetTwoEdgePoints(node.m_routes.front(), S, A, B, F, other)) return;

  // The top of the straight wall lies where the line of sight from S over A
  // meets the one from R over B.
  CVector3D closest[2];
  if (GetClosestPointsOfLines(closest, S, A, R, B) == 0) {
    face.m_rect = F->m_rect;
    return;
  }
  const CVector3D X = closest[0];

  // The left crest moved parallel to itself so that its upper edge passes
  // through X.
  const CVector3D L1 = crests[0].m_rect.m_pt[0];
  const CVector3D L2 = crests[0].m_rect.m_pt[1];
  const CVector3D L3 = crests[0].m_rect.m_pt[2];
  const CVector3D u = Unit(L2 - L1);
  const CVector3D D = X - (L1 + Dot(X - L1, u) * u);
  const CVector3D normal = CVector3D::PlaneNormal(L1, L2, L3);
  const double d = Dot(normal, X) - Dot(normal, L1);
  face.m_rect = {L1 + D, L2 + D, L3 + d * normal};
}

void CWall::FillObstacle(CRectObstacle& face, int first, int last) const {
  FillWallFace(*this, face, first, last, u"");
}

void CWall::FillLeftFace(CRectObstacle& face, int first, int last) const {
  FillWallFace(*this, face, first, last, u"[左側]");
  face.m_bReflects2 = 0;
  face.m_absorption2.SetAll(1.0);
}

void CWall::FillRightFace(CRectObstacle& face, int first, int last) const {
  FillWallFace(*this, face, first, last, u"[右側]");
  face.m_bReflects1 = 0;
  face.m_absorption1.SetAll(1.0);
}

void CWall::FillTopFace(CRectObstacle& face, int first, int last) const {
  BeginFill(*this, face, u"[上面]");
  ReflectOnSide(face, IsSide1Upper(face), m_topAbsorption, SetBoxFaceEdges, first, last);
}

void CWall::FillBottomFace(CRectObstacle& face, int first, int last) const {
  BeginFill(*this, face, u"[下面]");
  // A wedge standing on the ground has no bottom to reflect.
  if (m_dVerticalOffset != 0) ReflectOnSide(face, !IsSide1Upper(face), m_bottomAbsorption, SetBoxFaceEdges, first, last);
}

void CWall::FillStartSideFace(CRectObstacle& face, int first) const {
  BeginFill(*this, face, u"[始点側方面]");
  // Side 2 faces away from the wedge. Only the wall's own start reflects;
  // at a vertex of the wall line the face lies inside the wedge.
  face.m_absorption2 = m_startAbsorption;
  face.m_bReflects2 = first ? 1 : 0;
  if (first) SetSideFaceEdges(face.m_bRightReflDiffraction, m_dVerticalOffset);
}

void CWall::FillEndSideFace(CRectObstacle& face, int last) const {
  BeginFill(*this, face, u"[終点側方面]");
  // Side 1 faces beyond the wall's end.
  face.m_absorption1 = m_endAbsorption;
  face.m_bReflects1 = last ? 1 : 0;
  if (last) SetSideFaceEdges(face.m_bLeftReflDiffraction, m_dVerticalOffset);
}

void CWall::FillCentreFace(CRectObstacle& face, int first, int last) const {
  BeginFill(*this, face, u"[中央]");
  CopyReflection(*this, face);
  MapEdgeFlags(m_bLeftReflDiffraction, face.m_bLeftReflDiffraction, first, last);
  MapEdgeFlags(m_bRightReflDiffraction, face.m_bRightReflDiffraction, first, last);
}

void CWall::FillVirtualStraightWall(CRectObstacle& face, int first, int last) const {
  BeginFill(*this, face, u"[仮想直壁]");
  MapEdgeFlags(m_bLeftDiffraction, face.m_bLeftDiffraction, first, last);
  MapEdgeFlags(m_bRightDiffraction, face.m_bRightDiffraction, first, last);
  face.m_dEdgeCorrection = m_dEdgeCorrection;
}

void CWall::FillShoulderFace(CRectObstacle& face, int first, int last) const {
  BeginFill(*this, face, u"", true);
  // Only the slope side of the shoulder line is a surface.
  if (m_nSlopeSide == ESlopeSide::Left) {
    MapEdgeFlags(m_bLeftDiffraction, face.m_bLeftDiffraction, first, last);
    face.m_bReflects1 = m_bLeftReflects;
    face.m_absorption1 = m_leftAbsorption;
    face.m_absorption2.SetAll(1.0);
    MapEdgeFlags(m_bLeftReflDiffraction, face.m_bLeftReflDiffraction, first, last);
  } else {
    MapEdgeFlags(m_bRightDiffraction, face.m_bRightDiffraction, first, last);
    face.m_bReflects2 = m_bRightReflects;
    face.m_absorption2 = m_rightAbsorption;
    face.m_absorption1.SetAll(1.0);
    MapEdgeFlags(m_bRightReflDiffraction, face.m_bRightReflDiffraction, first, last);
  }
}

bool CWall::HasFaces() const {
  if (m_dHeight == 0 && m_dTopOffset == 0) return false;
  return m_nKind >= EWallKind::KnifeEdge && m_nKind <= EWallKind::Shoulder;
}

std::vector<CVector3D> CWall::GetFaceLinePoints(const CGroundLine& groundLine) const {
  // The line is simplified before it is moved (CPolyline::Simplified): the
  // stations stay those of the line as drawn, the faces those of the few
  // segments that follow it within a centimetre.
  CPolyline line = groundLine.m_polyline.GetSubPolyline(m_dStart, m_dEnd).Simplified();
  if (m_nKind != EWallKind::Shoulder) line = line.GetOffsetPolyline(m_dHorizontalOffset, m_dVerticalOffset);
  return line.m_points;
}

void CWall::BuildObstacles(const CGroundLine& groundLine, const CVector3D& S, const CPredictivePoint& point,
                           std::vector<CRectObstacle>& obstacles) const {
  if (!HasFaces()) return;
  std::vector<CVertex2D> search;
  MakeSearchRectangle(S, point, search);
  CWallLine(*this, groundLine, point.m_dTouchDistance).AppendObstacles(S, point, search, obstacles);
}

void CWall::AppendSegmentObstacles(const CVector3D& P0, const CVector3D& P1, int first, int last, const CVector3D& S,
                                   const CVector3D& R, const std::vector<CRectObstacle>& faces,
                                   std::vector<CRectObstacle>& obstacles) const {
  if (m_nKind == EWallKind::TopImproved && !faces.empty()) {
    // The improved top as the one straight wall it acts like, seen from S
    // and R.
    CRectObstacle face;
    GetVirtualStraightWall(P0, P1, S, R, face);
    FillVirtualStraightWall(face, first, last);
    Append(obstacles, face, EObstacleKind::CompositeFace, this);
  }
  obstacles.insert(obstacles.end(), faces.begin(), faces.end());
}

void CWall::AppendSegmentFaces(const CVector3D& P0, const CVector3D& P1, int first, int last, double tau,
                               std::vector<CRectObstacle>& obstacles) const {
  const double s = tau + kDummyDepthMargin;
  const bool hasRight = m_dRightHeight != 0 || m_dTopOffset != 0;
  const bool hasCentre = m_dMiddleHeight != 0 || m_dTopOffset != 0;
  CRectObstacle face;
  switch (m_nKind) {
    case EWallKind::KnifeEdge:
    case EWallKind::UnifiedBarrier:
      GetLeftFace(P0, P1, face);
      FillObstacle(face, first, last);
      Append(obstacles, face, IsLowBarrier(*this, P0, P1) ? EObstacleKind::LowBarrier : EObstacleKind::Face, this);
      break;

    case EWallKind::RightAngleWedge: {
      if (!hasRight) break;
      const WedgeBox box(*this, P0, P1);
      const CVector3D along = Unit(P1 - P0);
      face = CRectObstacle();
      face.m_rect = box.left;
      FillLeftFace(face, first, last);
      Append(obstacles, face, EObstacleKind::WedgeFace, this);
      face = CRectObstacle();
      face.m_rect = box.right;
      FillRightFace(face, first, last);
      Append(obstacles, face, EObstacleKind::WedgeFace, this);
      face = CRectObstacle();
      face.m_rect = box.Top();
      FillTopFace(face, first, last);
      Append(obstacles, face, EObstacleKind::WedgeFace, this);
      face = CRectObstacle();
      face.m_rect = box.Bottom();
      FillBottomFace(face, first, last);
      Append(obstacles, face, EObstacleKind::WedgeFace, this);
      // A side face at a vertex of the wall line lies inside the wedge and
      // only blocks; it is kept off the wedge's outer surface, so that a
      // leg over the top across the vertex stays open.
      face = CRectObstacle();
      face.m_rect = box.StartSide(m_dTopOffset);
      if (!first) face.m_rect = Inset(face.m_rect, s);
      FillStartSideFace(face, first);
      Append(obstacles, face, EObstacleKind::WedgeFace, this);
      face = CRectObstacle();
      face.m_rect = box.EndSide(m_dTopOffset);
      if (!last) face.m_rect = Inset(face.m_rect, s);
      FillEndSideFace(face, last);
      Append(obstacles, face, EObstacleKind::WedgeFace, this);
      // Dummies s inside the wedge block legs through its body that touch
      // its outer faces within the touch distance. The start-side and
      // end-side dummies are also kept s off the outer surface on every
      // edge, so that they never meet a leg running along the top.
      CMyRect dummy;
      if (box.InsetTop(s, dummy)) AppendDummy(obstacles, *this, dummy, u"直角ウェッジ上面遮断ダミー");
      if (box.InsetBottom(s, dummy)) AppendDummy(obstacles, *this, dummy, u"直角ウェッジ下面遮断ダミー");
      AppendDummy(obstacles, *this, Inset(Translated(box.StartSide(m_dTopOffset), s * along), s),
                  u"直角ウェッジ始点側方面遮断ダミー");
      AppendDummy(obstacles, *this, Inset(Translated(box.EndSide(m_dTopOffset), -s * along), s),
                  u"直角ウェッジ終点側方面遮断ダミー");
      break;
    }

    case EWallKind::OverhangT:
    case EWallKind::OverhangL:
    case EWallKind::OverhangY:
    case EWallKind::OverhangHalfY:
    case EWallKind::TopImproved:
      if (!hasRight || !hasCentre) break;
      if (m_nKind != EWallKind::TopImproved) {
        // The side walls only carry the barrier's edges: neither reflects.
        GetLeftFace(P0, P1, face);
        FillLeftFace(face, first, last);
        MakeSilent(face);
        Append(obstacles, face, EObstacleKind::CompositeFace, this);
        face = CRectObstacle();
        GetRightFace(P0, P1, face);
        FillRightFace(face, first, last);
        MakeSilent(face);
        Append(obstacles, face, EObstacleKind::CompositeFace, this);
      }
      face = CRectObstacle();
      GetCentreFace(P0, P1, face);
      FillCentreFace(face, first, last);
      Append(obstacles, face, EObstacleKind::CompositeCentre, this);
      break;

    case EWallKind::Shoulder:
      face.m_rect = SlopeFace(*this, P0, P1);
      FillShoulderFace(face, first, last);
      Append(obstacles, face, ShoulderKind(*this), this);
      break;

    default:
      break;
  }
}
