#pragma once
// Crossings of a line of sight with ground-line segments in plan, shared by
// the ground profile and the ground-effect segments. Heights of points on a
// segment's line follow the segment along its plan direction, extrapolated
// beyond its ends.

#include <cstddef>

#include "calc/propagation/SceneIndex.h"
#include "model/Boxes.h"
#include "model/GroundLine.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

class CRoadTrafficNoise;

inline CVertex2D Plan(const CVector3D& p) { return {p.x, p.y}; }

// Crossing of the plan segments S-R and A-B, ends of both included: 1 with X
// on A-B, its height along A-B; 0 when they do not meet or are parallel.
int CrossGroundSegment(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B, CVector3D& X);

// Whether S lies left of the ground-line segment A-B that the line of sight
// S-R crosses, looking along A-B. The end farther from the segment's line
// tells: the other may lie on the line (a source on its ground line), where
// rounding alone would pick a side. With both ends on the line, S counts as
// left.
bool IsStartLeftOf(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B);

// Crossing of the line through S and R with the line through A and B in
// plan, without range limits: 1 with X, its height along A-B; 0 when the
// lines are parallel.
int CrossGroundSegmentLine(const CVector3D& S, const CVector3D& R, const CVector3D& A, const CVector3D& B,
                           CVector3D& X);

// Ground line g (number g in the model) against the plan segment S-R, in
// the run under way on the model: whether S-R may cross the line at all,
// and the runs of its own segments that S-R lies apart from, so that a scan
// for crossings (CrossGroundSegment) can pass over them. Outside a run
// every segment may be crossed.
class CGroundSightRuns {
 public:
  CGroundSightRuns(const CRoadTrafficNoise& model, std::size_t g, const CVector3D& S, const CVector3D& R);
  // False when the boxes of S-R and of the whole line lie apart.
  bool MayCrossLine() const;
  // How many segments from segment k on S-R cannot cross: those of the run
  // that k begins, when its box lies apart from S-R; else 0.
  std::size_t GetSegmentsApart(std::size_t k) const;

 private:
  bool MayCross(const CPlanBox& segments) const;

  const CSceneIndex::CGroundLineBox* m_line = nullptr;
  CPlanBox m_sight;
  double m_margin = 0;
};

// The toe-of-slope line of a shoulder of g on whose slope side S lies, else
// one on whose slope side R lies, written into toe: 1 for S's, 2 for R's, 0
// when neither end lies on a slope side.
int GetToeOfSlopeAtEnds(const CGroundLine& g, const CVector3D& S, const CVector3D& R, CGroundLine& toe);
