#pragma once
// A wall beside a ground line: a wedge, a noise barrier of one of several
// shapes, or an embankment shoulder.

#include <cstddef>
#include <vector>

#include "model/Band.h"
#include "model/Enums.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CGroundLine;
class CPredictivePoint;
class CRectObstacle;
class CVector3D;

class CWall {
 public:
  // Bytes of a stored wall with empty band names and memo, in the oldest
  // layout (1864 in the current one).
  static constexpr std::size_t kMinArchiveBytes = 1816;

  int m_nKind = EWallKind::KnifeEdge;
  double m_dStart = 0;
  double m_dEnd = 5.0;
  double m_dHorizontalOffset = 0;  // from the ground line, m, left positive
  double m_dVerticalOffset = 0;    // gap between the ground and the wall's lower end, m
  double m_dHeight = 2.5;          // of the (left) wall, m
  double m_dRightHeight = 2.5;
  double m_dLeftDistance = 0;
  double m_dRightDistance = 0;
  double m_dMiddleHeight = 2.5;
  double m_dTopOffset = 0;  // lateral distance from the top to the foot, m, left positive
  // Diffraction of direct sound at each face's upper, lower, start-side and
  // end-side edges.
  int m_bLeftDiffraction[4] = {1, 0, 0, 0};
  int m_bRightDiffraction[4] = {1, 0, 0, 0};
  CBand m_transmissionLoss = MakeUniformBand(0.0);
  int m_bLeftReflects = 0;
  int m_bRightReflects = 0;
  // Diffraction of reflected sound, edges as above.
  int m_bLeftReflDiffraction[4] = {1, 0, 0, 0};
  int m_bRightReflDiffraction[4] = {1, 0, 0, 0};
  CBand m_leftAbsorption = MakeUniformBand(1.0);
  CBand m_rightAbsorption = MakeUniformBand(1.0);
  CBand m_topAbsorption = MakeUniformBand(1.0);
  CBand m_bottomAbsorption = MakeUniformBand(1.0);
  CBand m_startAbsorption = MakeUniformBand(1.0);
  CBand m_endAbsorption = MakeUniformBand(1.0);
  int m_nLeftReflectionType = EReflectionType::Specular;
  int m_nRightReflectionType = EReflectionType::Specular;
  double m_dEdgeCorrection = 0;  // diffraction correction of an improved top, dB
  int m_nSlopeSide = ESlopeSide::Left;
  int m_nSlopeGroundKind = EGroundKind::ConcreteOrDense;
  CString m_strMemo;

  // Files of version 0 hold one set of diffraction flags and one reflect
  // flag for both faces; they load into both faces.
  void Serialize(CArchive& ar);

  // The faces through which the propagation sees the wall (declared here,
  // defined in calc/propagation/WallFaces.cpp).

  // False for a wall without faces: of no height and no top offset, or of a
  // kind outside 0..8.
  bool HasFaces() const;

  // The points of the line that the faces stand on: the part of the ground
  // line between the wall's stations with each straight run of segments
  // made one segment, moved by the wall's offsets (a shoulder lies on the
  // ground line itself). A ground line digitised with many points on its
  // straight runs gives the faces of one stored with their ends.
  std::vector<CVector3D> GetFaceLinePoints(const CGroundLine& groundLine) const;

  // Appends the faces of the wall-line segments that reach into the search
  // rectangle around the line from S to the point, each owned by this wall.
  // A kind outside 0..8 gives no faces.
  void BuildObstacles(const CGroundLine& groundLine, const CVector3D& S, const CPredictivePoint& point,
                      std::vector<CRectObstacle>& obstacles) const;

  // Appends the faces of the wall-line segment P0-P1 that depend on neither
  // the source nor the point, for the touch distance tau, in list order:
  // every face but an improved top's straight wall. first and last tell
  // whether the segment is the line's first or last.
  void AppendSegmentFaces(const CVector3D& P0, const CVector3D& P1, int first, int last, double tau,
                          std::vector<CRectObstacle>& faces) const;
  // Appends the segment's faces to the obstacle list of S and R: faces as
  // AppendSegmentFaces made them, after an improved top's straight wall seen
  // from S and R.
  void AppendSegmentObstacles(const CVector3D& P0, const CVector3D& P1, int first, int last, const CVector3D& S,
                              const CVector3D& R, const std::vector<CRectObstacle>& faces,
                              std::vector<CRectObstacle>& obstacles) const;

  // Face geometry of the wall-line segment P0-P1, written into face.m_rect:
  // the left, right and centre walls (edge 0 their upper edge, from the
  // segment's start to its end), the start-side and end-side faces of a
  // right-angle wedge, its bottom blocking dummy, and the improved-top
  // barrier's one straight wall seen from S and R.
  void GetLeftFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const;
  void GetRightFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const;
  void GetCentreFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const;
  void GetStartSideFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const;
  void GetEndSideFace(const CVector3D& P0, const CVector3D& P1, CRectObstacle& face) const;
  // The wedge's bottom moved inside it by the touch distance and a margin;
  // false, leaving the face alone, where the wedge is too thin for it.
  bool GetBottomDummyFace(const CVector3D& P0, const CVector3D& P1, double touchDistance, CRectObstacle& face) const;
  void GetVirtualStraightWall(const CVector3D& P0, const CVector3D& P1, const CVector3D& S, const CVector3D& R,
                              CRectObstacle& face) const;

  // Acoustic fields of a face whose rectangle is set: each starts from
  // CRectObstacle::Reset. first and last tell whether the segment is the
  // wall line's first or last, which alone carry the start-side and
  // end-side edges.
  void FillObstacle(CRectObstacle& face, int first, int last) const;
  void FillLeftFace(CRectObstacle& face, int first, int last) const;
  void FillRightFace(CRectObstacle& face, int first, int last) const;
  void FillTopFace(CRectObstacle& face, int first, int last) const;
  void FillBottomFace(CRectObstacle& face, int first, int last) const;
  void FillStartSideFace(CRectObstacle& face, int first) const;
  void FillEndSideFace(CRectObstacle& face, int last) const;
  void FillCentreFace(CRectObstacle& face, int first, int last) const;
  void FillVirtualStraightWall(CRectObstacle& face, int first, int last) const;
  void FillShoulderFace(CRectObstacle& face, int first, int last) const;
};
