// The stretches of ground under one leg of a propagation route: first the
// parts of the leg over (or under) reflecting faces of the obstacle list,
// each with the face's ground kind, then the rest cut where the leg crosses
// the ground lines.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "calc/propagation/GroundEffectSegment.h"
#include "calc/propagation/GroundLineGeometry.h"
#include "calc/propagation/ObstacleFaces.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/ThreadScratch.h"
#include "model/Boxes.h"
#include "model/GroundLine.h"
#include "model/PlanPolygon.h"
#include "model/RoadTrafficNoise.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

namespace {

using CPiece = std::pair<CVector3D, CVector3D>;

// A face whose plane lies this close to the leg's start belongs to the start
// (the leg starts on it) and does not cut the leg [m].
constexpr double kStartFaceDistance = 0.3;
// Stretches and cut parts this short or shorter do not count [m].
constexpr double kShortestStretch = 3.0;
// Two cut points of a face's outline closer than this are one [m]: the
// single-precision value of 0.01.
constexpr double kSamePoint = static_cast<double>(0.01f);

// How far outside the plan boxes of a leg and of a face's outline a point
// may lie that SplitSegment finds inside the outline or on both: rounding
// alone, with room to spare [m].
constexpr double kSplitReach = 1e-3;

// The leg's height at its plan point x, along its plan length.
CVector3D OnLeg(const CVector3D& A, const CVector3D& B, const CVertex2D& x) {
  const double length = (Plan(B) - Plan(A)).GetLength();
  const double z = length > 0 ? A.z + (B.z - A.z) * (x - Plan(A)).GetLength() / length : A.z;
  return {x.x, x.y, z};
}

// One crossing of the leg with a ground-line segment.
struct LegCrossing {
  CVector3D X;         // on the leg, at the leg's height
  double heightA = 0;  // ground height on A's side
  double heightB = 0;  // ground height on B's side
  int kindA = 0;
  int kindB = 0;
};

void AppendSegment(std::vector<CGroundEffectSegment>& out, const CVector3D& start, double startHeight,
                   const CVector3D& end, double endHeight, int kind) {
  if (!((end - start).GetLength() > kShortestStretch)) return;
  CGroundEffectSegment seg;
  seg.m_dEndGroundHeight = endHeight;
  seg.m_dStartGroundHeight = startHeight;
  seg.m_nGroundKind = kind;
  seg.m_ptEnd = end;
  seg.m_ptStart = start;
  out.push_back(seg);
}

// The leg over the ground lines alone.
void CollectOverGroundLines(const CRoadTrafficNoise& model, const CVector3D& A, const CVector3D& B,
                            std::vector<CGroundEffectSegment>& out) {
  const double hA = model.GetGroundHeight(A);
  const double hB = model.GetGroundHeight(B);
  std::vector<LegCrossing> crossings;
  for (std::size_t gi = 0; gi < model.m_groundLines.size(); ++gi) {
    const CGroundLine& g = model.m_groundLines[gi];
    // Runs of segments apart from the leg are passed over.
    const CGroundSightRuns runs(model, gi, A, B);
    if (!g.m_bGenerateSurface || !runs.MayCrossLine()) continue;
    // A shoulder's toe-of-slope line on A's side, else on B's: the ground on
    // that side of the shoulder line is the toe's.
    CGroundLine toe;
    const int toeEnd = GetToeOfSlopeAtEnds(g, A, B, toe);
    const std::vector<CVector3D>& pts = g.m_polyline.m_points;
    const std::vector<CVector3D>& toePts = toe.m_polyline.m_points;
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
      if (const std::size_t apart = runs.GetSegmentsApart(k)) {
        k += apart - 1;
        continue;
      }
      const CVector3D& P0 = pts[k];
      const CVector3D& P1 = pts[k + 1];
      if (Plan(P0) == Plan(P1)) continue;
      CVector3D ground;
      if (!CrossGroundSegment(A, B, P0, P1, ground)) continue;
      LegCrossing c;
      c.X = OnLeg(A, B, Plan(ground));
      c.heightA = ground.z;
      c.heightB = ground.z;
      CVector3D onToe;
      if (toeEnd != 0 && k + 1 < toePts.size() && CrossGroundSegmentLine(A, B, toePts[k], toePts[k + 1], onToe))
        (toeEnd == 1 ? c.heightA : c.heightB) = onToe.z;
      const bool aLeft = IsStartLeftOf(A, B, P0, P1);
      c.kindA = aLeft ? g.m_nLeftGroundKind : g.m_nRightGroundKind;
      c.kindB = aLeft ? g.m_nRightGroundKind : g.m_nLeftGroundKind;
      crossings.push_back(c);
    }
  }
  std::stable_sort(crossings.begin(), crossings.end(), [&A](const LegCrossing& l, const LegCrossing& r) {
    return (Plan(l.X) - Plan(A)).GetLength() < (Plan(r.X) - Plan(A)).GetLength();
  });

  if (crossings.empty()) {
    CBand band;
    AppendSegment(out, A, hA, B, hB, model.GetGroundSurface(B, band));
    return;
  }
  const LegCrossing& first = crossings.front();
  AppendSegment(out, A, hA, first.X, first.heightA, first.kindA);
  for (std::size_t k = 1; k < crossings.size(); ++k) {
    const LegCrossing& p = crossings[k - 1];
    const LegCrossing& c = crossings[k];
    AppendSegment(out, p.X, p.heightB, c.X, c.heightA, c.kindA);
  }
  const LegCrossing& last = crossings.back();
  AppendSegment(out, last.X, last.heightB, B, hB, last.kindB);
}

// The leg A-B over the faces from index `from` on; what no face covers goes
// on to the ground lines. A piece cut off by face i is searched again over
// the faces after i only.
void Collect(const CRoadTrafficNoise& model, const CVector3D& A, const CVector3D& B, const CObstacleFaces& faces,
             std::size_t from, std::vector<CGroundEffectSegment>& out) {
  std::vector<CPiece> outside, inside;
  const CPlanBox leg = CPlanBox::Of(std::array<CVertex2D, 2>{Plan(A), Plan(B)}).Widened(kSplitReach);
  for (std::size_t i = from; i < faces.size(); ++i) {
    const CRectObstacle& face = faces[i];
    // A face whose outline lies apart from the leg in plan does not split it.
    if (!leg.Meets(faces.GetGeometry(i).outline)) continue;
    if (GetDistanceToPlane(A, face.m_rect.m_pt) <= kStartFaceDistance) continue;
    const int side = face.GetSide(A);
    if (side == 0) continue;
    if ((side > 0 ? face.m_bReflects1 : face.m_bReflects2) == 0) continue;
    if (!face.SplitSegment(A, B, outside, inside)) continue;

    // A face of ground kind 0 (concrete, a bridge underside) covers its part
    // of the leg without a stretch of its own.
    const int kind = face.m_nGroundKind;
    if (outside.empty()) {
      if (kind != 0) AppendSegment(out, A, model.GetGroundHeight(A), B, model.GetGroundHeight(B), kind);
      return;
    }
    if (kind != 0) {
      const CPiece& covered = inside.front();
      AppendSegment(out, covered.first, model.GetGroundHeight(covered.first), covered.second,
                    model.GetGroundHeight(covered.second), kind);
    }
    for (const CPiece& piece : outside) Collect(model, piece.first, piece.second, faces, i + 1, out);
    return;
  }
  CollectOverGroundLines(model, A, B, out);
}

}  // namespace

int CRectObstacle::SplitSegment(const CVector3D& A, const CVector3D& B, std::vector<CPiece>& outsidePieces,
                                std::vector<CPiece>& insidePieces) const {
  outsidePieces.clear();
  insidePieces.clear();
  // The outline and the cut points in lists lent by the thread: the level of
  // a path asks this for every face over each of its legs.
  CThreadScratch<CVertex2D> outline;
  std::vector<CVertex2D>& F = *outline;
  m_rect.GetPlanPolygon(F);
  const CVertex2D a = Plan(A);
  const CVertex2D b = Plan(B);
  const bool inA = IsInsidePolygon(F, a);
  const bool inB = IsInsidePolygon(F, b);
  if (inA && inB) {
    insidePieces.emplace_back(A, B);
    return 1;
  }

  // Cut points of the outline's edges, in edge order.
  CThreadScratch<CVector3D> cutList;
  std::vector<CVector3D>& cuts = *cutList;
  for (std::size_t k = 0; k < F.size(); ++k) {
    CVertex2D x;
    if (a.IntersectSegments(b, F[k], F[(k + 1) % F.size()], x)) cuts.push_back(OnLeg(A, B, x));
  }
  if (inA || inB) {
    if (cuts.empty()) return 0;
    const CVector3D& X = cuts.front();
    if (inB) {
      outsidePieces.emplace_back(A, X);
      insidePieces.emplace_back(X, B);
    } else {
      outsidePieces.emplace_back(X, B);
      insidePieces.emplace_back(A, X);
    }
    return 1;
  }

  // Both ends outside: the first cut point and the first later one apart
  // from it. A vertical face's outline has no area: its cut points coincide.
  if (cuts.size() < 2) return 0;
  const CVector3D& P = cuts.front();
  const auto apart = std::find_if(cuts.begin() + 1, cuts.end(),
                                  [&P](const CVector3D& Q) { return (Plan(Q) - Plan(P)).GetLength() > kSamePoint; });
  if (apart == cuts.end()) return 0;
  const CVector3D& Q = *apart;
  if ((Q - P).GetLength() < kShortestStretch) return 0;
  const bool pNearer = !((Plan(Q) - a).GetLength() < (Plan(P) - a).GetLength());
  const CVector3D& N = pNearer ? P : Q;
  const CVector3D& M = pNearer ? Q : P;
  outsidePieces.emplace_back(A, N);
  outsidePieces.emplace_back(M, B);
  insidePieces.emplace_back(N, M);
  return 1;
}

void CRoadTrafficNoise::CollectGroundEffectSegments(const CVector3D& A, const CVector3D& B,
                                                    const std::vector<CRectObstacle>& faces,
                                                    std::vector<CGroundEffectSegment>& segments) const {
  Collect(*this, A, B, CObstacleFaces(faces), 0, segments);
}

void CollectGroundEffectSegments(const CRoadTrafficNoise& model, const CVector3D& A, const CVector3D& B,
                                 const CObstacleFaces& faces, std::vector<CGroundEffectSegment>& segments) {
  Collect(model, A, B, faces, 0, segments);
}
