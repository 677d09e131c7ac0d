#pragma once
// The correction behind a group of buildings for one source position and one
// prediction point. Both methods look at a 10 m source line centred on the
// source along the lane, compare the angle under which the point sees it with
// the angle under which it sees the parts that no building hides, and weigh
// in the built-up share of a 15 m wide strip from the source to the point and
// the mean building height. The detailed method adds the sound reflected once
// or twice by building walls and the sound diffracted at building corners.
// All geometry is in plan unless a height is named.

#include <string_view>
#include <vector>

#include "calc/propagation/BuildingIndex.h"
#include "calc/propagation/LineObstacle.h"
#include "model/Building.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

// The figures both methods take from the lane-line segment laneStart-laneEnd,
// the source S, the prediction point P (ground height hP under it) and the
// corridor buildings.
struct CBuildingGroupFigures {
  CVertex2D u;          // unit plan direction of the lane-line segment
  CVertex2D laneStart;  // plan start of the lane-line segment
  CVertex2D Q1;         // source line end S + 5 u
  CVertex2D Q2;         // source line end S - 5 u
  double Sr = 0;        // area of the strip, m2
  double U = 0;         // building area inside the strip, m2
  int m = 0;            // buildings with area inside the strip
  int lastInStrip = -1; // index of the last of them
  double H = 0;         // mean building height, m
  double zP = 0;        // height of P above its ground, m
  double X = 0;         // H - zP - 8.8, m
  double W = 0;         // plan distance S-P, m

  // Perpendicular plan distance of pt from the lane line.
  double DistanceFromLane(const CVertex2D& pt) const;
  // 10^(-0.0904 (U / Sr) W), the built-up share's term of both formulas.
  double GetBuiltUpTerm() const;
};

// Fills the figures from the index's buildings; 0 when the lane-line
// segment has no plan extent, so that no source line can be laid, or when S
// and the point coincide in plan, so that there is no strip (the correction
// is then 0). A footprint that lies clearly apart from the strip is not
// overlaid with it (CApartFromQuadrilateral), unless the index scans: its
// area there is 0 either way.
int GetBuildingGroupFigures(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                            const CPredictivePoint& point, double hP, const CBuildingIndex& index,
                            CBuildingGroupFigures& figures);

// The practical method: dLB [dB]; the single-building correction when
// exactly one building has area in the strip.
double CalcBuildingGroupPractical(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                  const CPredictivePoint& point, double hP, const CBuildingIndex& buildings);
double CalcBuildingGroupPractical(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                  const CPredictivePoint& point, double hP, const std::vector<CBuilding>& buildings);

// The detailed method: dLB [dB]; the single-building correction when the
// corridor holds one building and it has area in the strip.
double CalcBuildingGroupDetailed(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                 const CPredictivePoint& point, double hP, const CBuildingIndex& buildings);
double CalcBuildingGroupDetailed(const CVector3D& laneStart, const CVector3D& laneEnd, const CVector3D& S,
                                 const CPredictivePoint& point, double hP, const std::vector<CBuilding>& buildings);

// Angle [rad] at P under which the parts of the source line A-B that no
// building hides are seen. The ends of the line and the projections onto it
// of the corners inside the triangle P, A, B that P sees are taken in order
// from A and paired from B's end: each pair bounds one visible stretch.
double GetVisibleAngle(const CVertex2D& P, const CVertex2D& A, const CVertex2D& B, const CBuildingIndex& buildings);

// Angle [rad] at the mirror image of P in the edge of a one-reflection chain
// under which the source line Q1-Q2 is seen through that wall past the
// buildings. Q1 and Q2 are clipped in place to the part that the wall can
// reflect to P.
double GetVisibleAngleOfImage1(const CVertex2D& P, CVertex2D& Q1, CVertex2D& Q2, const CBuildingIndex& buildings,
                               const CLineReflectionChain& chain);

// The same through the two walls of a two-reflection chain, measured at the
// second image.
double GetVisibleAngleOfImage2(const CVertex2D& P, CVertex2D& Q1, CVertex2D& Q2, const CBuildingIndex& buildings,
                               const CLineReflectionChain& chain);

// The first line of a method's breakdown, "実用" or "詳細" naming the
// method, with the figures, the angle of the whole source line and the
// visible angle.
void WriteBuildingGroupHeader(const CPredictivePoint& point, std::u16string_view method,
                              const CBuildingGroupFigures& f, double Phi, double phi);

// Sum of the angles at eye between consecutive pairs of the points, taken
// from the end after ordering them by distance from origin (equal distances
// keep their order) and merging exact duplicates; a leftover point adds
// nothing.
double SumPairedAngles(const CVertex2D& eye, std::vector<CVertex2D> points, const CVertex2D& origin);
