#pragma once
// One face of the propagation scene: a plane rectangle that may reflect sound
// on either side, let it diffract over any of its four edges, let it through
// with a transmission loss, or stand for a ground surface. The calculation
// builds a fresh list of faces for every source and prediction point.
//
// Corners c0..c3 are those of CMyRect::GetCorners; edge k runs from corner k
// to corner (k + 1) mod 4, edge 0 being edge A (for wall faces: 0 upper,
// 1 end side, 2 lower, 3 start side). Side 1 is the side into which
// (c1 - c0) x (c2 - c0) points, side 2 the other; the "left" flag sets and
// the suffix 1 belong to side 1, the "right" sets and the suffix 2 to side 2.

#include <utility>
#include <vector>

#include <cmath>

#include "model/Band.h"
#include "model/MyRect.h"
#include "model/Vector3D.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CWall;

// Segment ends closer than this to a face's plane count as lying on it in
// the meeting test of a segment and a face [m].
inline constexpr double kFacePlaneTolerance = 1e-6;

// Kind of a face, kept in CRectObstacle::m_nKind.
struct EObstacleKind {
  enum Value : int {
    Face = 1,                // plain face: ordinary barriers, building walls, tunnel faces
    CompositeFace = 2,       // side face of an overhanging or improved-top barrier
    CompositeCentre = 3,     // centre face of an overhanging or improved-top barrier
    LowBarrier = 4,          // knife-edge or standard barrier of 1.25 m or less
    WedgeFace = 5,           // face or blocking dummy of a right-angle wedge
    GroundSurface = 6,       // ground-surface rectangle; reflects upward
    ShoulderSlopeUpper = 7,  // shoulder slope whose reflecting side faces up
    ShoulderVertical = 8,    // shoulder face without horizontal extent
    ShoulderSlopeLower = 9,  // shoulder slope whose reflecting side faces down
    ShoulderFlat = 10,       // shoulder face of zero height; reflects upward
    BridgeUnderside = 11,    // underside of an elevated road; reflects downward
    PortalTopWall = 12,      // tunnel portal top wall; reflects downward
    PortalSideWall = 13      // tunnel portal side wall
  };
};

class CRectObstacle {
 public:
  CMyRect m_rect;
  // Direct sound may diffract over edge k when it comes from side 1 (left)
  // or side 2 (right).
  int m_bLeftDiffraction[4] = {1, 0, 0, 0};
  int m_bRightDiffraction[4] = {1, 0, 0, 0};
  int m_bReflects1 = 1;
  int m_bReflects2 = 1;
  // Edge k bounds the reflecting face for sound reflected on side 1 or 2.
  int m_bLeftReflDiffraction[4] = {1, 0, 0, 0};
  int m_bRightReflDiffraction[4] = {1, 0, 0, 0};
  int m_nWallKind = 0;  // EWallKind: the diffraction formula at the edges
  int m_nKind = EObstacleKind::Face;
  CBand m_transmissionLoss = MakeUniformBand(0.0);  // dB
  // Absorption coefficients of the two sides; 1.0 reflects nothing.
  CBand m_absorption1 = MakeUniformBand(1.0);
  CBand m_absorption2 = MakeUniformBand(1.0);
  int m_nReflectionType1 = 0;  // EReflectionType
  int m_nReflectionType2 = 0;
  int m_nGroundKind = 0;  // EGroundKind of a ground surface or a shoulder slope
  CString m_strName;      // shown in the calculation breakdown
  double m_dEdgeCorrection = 0;  // dB, added at the edges of an improved-top barrier
  // 1 when the face belongs to the ground line of the source being computed.
  int m_bOnSourceGroundLine = 1;
  // The wall the face was made from (not owned; null for other faces). Faces
  // of one composite barrier share it. It points into the model being
  // computed, which does not change during a calculation.
  const CWall* m_pOwner = nullptr;

  // Archive form: the rectangle, the four diffraction flag sets (direct left,
  // direct right, reflected left, reflected right), the wall kind, the two
  // reflect flags, the kind, the three bands, the two reflection types, the
  // ground kind and the name. The edge correction, the ground-line flag and
  // the owner are not stored.
  void Serialize(CArchive& ar);

  // Clears the acoustic properties before a builder refills them: no
  // reflection, no diffraction flags, zero transmission loss, absorption 1.0
  // on both sides. The rectangle, wall kind, kind, name and owner stay.
  void Reset();

  // +1 when P lies on side 1, -1 on side 2, 0 exactly on the plane.
  int GetSide(const CVector3D& P) const;

  // Number of pairs of opposite edges (0-2, 1-3) that both bound the
  // reflector on P's side; 0 for a point on the plane.
  int CountFlaggedEdgePairs(const CVector3D& P) const;

  // Index of the second edge (in order 0..3) that bounds the reflector on P's
  // side; -1 when fewer than two do or P lies on the plane.
  int GetSecondFlaggedEdge(const CVector3D& P) const;

  // Foot of the perpendicular from P on the line of edge k. within is 1 when
  // the foot lies on the edge, ends included, else 0. An edge of zero length
  // (a degenerate face) has no line: its foot is its start and within is 1.
  void GetEdgeFoot(const CVector3D& P, int k, CVector3D& foot, int& within) const;

  double GetEdgeLength(int k) const;

  // 1 when P lies on the face: within 1 mm of its plane and of its outline
  // or inside it; else 0.
  int IsOnFace(const CVector3D& P) const;

  // 1 when the two faces lie in one plane (their normals parallel, either
  // way, and this face's first corner on the other's plane); else 0.
  int IsCoplanarWith(const CRectObstacle& other) const;

  // Where the segment P-Q meets the face's plane. Ends closer than 1e-6 m to
  // the plane count as on it. Returns 1 with the meeting point in X and
  // inside = 1 when X lies on the rectangle (within 1 mm); 0 when both ends
  // lie strictly on one side (X untouched) or the segment lies in the plane.
  int IntersectSegment(const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside) const;
  // The same, also giving the side of each end as the meeting test sees it:
  // +1 on side 1, -1 on side 2, 0 for an end closer than 1e-6 m to the plane.
  // The sides are set whatever the result.
  int IntersectSegment(const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside, int& sideP,
                       int& sideQ) const;

  // The test of CRectObstacle::IntersectSegment whether a meeting point lies
  // on the face with the corners c (as CMyRect::GetCorners gives them).
  static CQuadrilateralTest MakeInsideTest(const CVector3D c[4]);

  // The absorption band of the side facing P; other receives the other
  // side's band. For P on the plane, faces that reflect upward or downward
  // are probed from above or below; any other face answers two bands of 1.0.
  CBand GetSideBands(const CVector3D& P, CBand& other) const;

  // Cuts the face down to the part near the points A and B: along each of
  // its two directions (edge 0 and edge 1) to the span of the feet of A and B
  // on that edge's line, widened by x at both ends. Returns 0, leaving the
  // face as it was, when nothing of it remains; else 1 with the face replaced
  // by the cut rectangle (same orientation and sides). An edge of length 0
  // keeps its single point.
  int ClipAround(const CVector3D& A, const CVector3D& B, double x);

  // Cuts the face into cells of at most x by x: ceil(length / x) cells along
  // edge 0 (countI) and along edge 1 (countJ), and fills centres with their
  // centres row by row (along edge 0 inside, along edge 1 outside). An edge
  // of length 0 gives a count of 0 and no cells. More than 1e7 cells cannot
  // be meant: the calculation error u"CRectObstacle::Subdivide" is thrown.
  void Subdivide(double x, std::vector<CVector3D>& centres, int& countI, int& countJ) const;

  // Makes this a ground-surface face through A, B and C: the rectangle
  // becomes (A, B, the foot of B on the opposite edge's line), every
  // diffraction flag and the transmission loss 0, wall kind 8; the upper side
  // reflects with band, the lower side reflects nothing. Name "地表面"; the
  // face belongs to no ground line of a source. The owner is left alone.
  void SetGroundSurface(const CVector3D& A, const CVector3D& B, const CVector3D& C, const CBand& band,
                        int groundKind);

  // Cuts the leg A-B by the face's outline in plan. Both outputs are emptied
  // first; the pieces are (start, end) pairs along the leg, each cut point
  // taking the leg's height there. Returns 1 when the leg lies wholly inside
  // the outline or was cut: one end inside gives one outside and one inside
  // piece; both ends outside give two outside pieces and the inside one
  // between, unless the two cut points lie less than 3 m apart. Else 0.
  int SplitSegment(const CVector3D& A, const CVector3D& B,
                   std::vector<std::pair<CVector3D, CVector3D>>& outsidePieces,
                   std::vector<std::pair<CVector3D, CVector3D>>& insidePieces) const;

 private:
  // The reflected-sound edge flags of the side P lies on (against the three
  // defining points); null when P lies on the plane.
  const int* ReflDiffractionFlagsFacing(const CVector3D& P) const;
};

// The distance of P from the plane through c0 with the unit normal n, as the
// meeting test takes it: 0 within kFacePlaneTolerance.
inline double GetPlaneOffset(const CVector3D& c0, const CVector3D& n, const CVector3D& P) {
  const double t = Dot(P - c0, n);
  return std::fabs(t) < kFacePlaneTolerance ? 0.0 : t;
}

// A segment whose ends lie at the plane offsets t and u meets the plane:
// its ends are not both on one side, nor both on the plane.
inline bool MeetsPlaneAt(double t, double u) {
  return !(t == 0.0 && u == 0.0) && ((t >= 0.0 && u <= 0.0) || (t <= 0.0 && u >= 0.0));
}

// Where the segment P-Q meets the plane through c0 with the unit normal n,
// as CRectObstacle::IntersectSegment finds it: 1 with the meeting point in X,
// or 0 leaving X untouched; the sides of the ends are set either way.
// (Inline: the route searches ask it millions of times.)
inline int MeetFacePlane(const CVector3D& c0, const CVector3D& n, const CVector3D& P, const CVector3D& Q, CVector3D& X,
                         int& sideP, int& sideQ) {
  const double t = GetPlaneOffset(c0, n, P);
  const double u = GetPlaneOffset(c0, n, Q);
  sideP = (t > 0.0) - (t < 0.0);
  sideQ = (u > 0.0) - (u < 0.0);
  // A segment in the plane (or a face that spans no plane) meets nothing.
  if (!MeetsPlaneAt(t, u)) return 0;
  const double v = std::fabs(t) / (std::fabs(t) + std::fabs(u));
  X = P + v * (Q - P);
  return 1;
}
