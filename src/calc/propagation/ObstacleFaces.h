#pragma once
// The obstacle list of one source position and one prediction point as the
// tests of a leg read it: besides the faces themselves, the corners, unit
// normal, inside test and bounding box of each face, worked out once for the
// whole path search rather than at every test of a leg against a face, and
// for a long list an index of the boxes.
//
// It refers to the list and copies nothing: the list must outlive it and
// must not change while it exists. A list made for one test (a building's
// walls, the crests of a barrier) converts to it on the spot.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "calc/propagation/BoxTree.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/ThreadScratch.h"
#include "calc/propagation/TwoEdgeRoute.h"
#include "model/Boxes.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

class CObstacleFaces {
 public:
  // What the leg tests read of one face.
  struct CGeometry {
    CVector3D corners[4];  // as CMyRect::GetCorners gives them
    CVector3D normal;      // CVector3D::PlaneNormal of the first three corners
    // The unit direction of edge k, from corner k to corner k + 1
    // (CVector3D::Normalize); zero for an edge whose squared length is 0.
    CVector3D edgeDirections[4];
    CQuadrilateralTest insideTest;  // CRectObstacle::MakeInsideTest
    // Bit k set: edge k diffracts direct sound coming from side 1 (the
    // face's m_bLeftDiffraction), from side 2 (m_bRightDiffraction).
    unsigned diffractingEdges[2] = {0, 0};
    // The corners' box widened by what a meeting point inside the face may
    // lie off the face (the margin of the inside test, its tolerance off the
    // plane, and rounding).
    CSpaceBox reach;
    // The corners in plan: their box, and the points they make, each once
    // (the lower corners of an upright face lie under its upper ones);
    // finite when every corner is.
    struct CPlan {
      double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
      CVertex2D points[4];
      int count = 0;
      bool finite = false;
    } plan;
    // The box of the face's outline in plan, as CMyRect::GetPlanCorners
    // gives it.
    CPlanBox outline;
  };

  CObstacleFaces(const std::vector<CRectObstacle>& faces);  // NOLINT: converts on purpose
  // No faces.
  CObstacleFaces();

  const std::vector<CRectObstacle>& GetList() const { return m_faces; }
  std::size_t size() const { return m_faces.size(); }
  bool empty() const { return m_faces.empty(); }
  const CRectObstacle& operator[](std::size_t i) const { return m_faces[i]; }
  std::vector<CRectObstacle>::const_iterator begin() const { return m_faces.begin(); }
  std::vector<CRectObstacle>::const_iterator end() const { return m_faces.end(); }

  const CGeometry& GetGeometry(std::size_t i) const { return m_geometry[i]; }

  // CRectObstacle::IntersectSegment of face i, from its stored corners and
  // normal: the same results. (Inline: the route searches ask it millions
  // of times.)
  int IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside, int& sideP,
                       int& sideQ) const {
    const CGeometry& g = m_geometry[i];
    inside = 0;
    if (!MeetFacePlane(g.corners[0], g.normal, P, Q, X, sideP, sideQ)) return 0;
    // A meeting point cannot lie on a face whose reach lies apart from the
    // segment, nor when it lies outside the reach itself: the inside test is
    // left out.
    if (MayMeetInside(i, P, Q) && g.reach.Holds(X)) inside = g.insideTest.Contains(X);
    return 1;
  }
  int IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside) const;

  // The same for a face that need not be one of the list.
  int IntersectSegment(const CRectObstacle& face, const CVector3D& P, const CVector3D& Q, CVector3D& X,
                       int& inside) const;

  // False when the segment P-Q cannot meet face i inside it: the segment's
  // box lies apart from the face's reach.
  bool MayMeetInside(std::size_t i, const CVector3D& P, const CVector3D& Q) const {
    return m_geometry[i].reach.MeetsBoxOf(P, Q);
  }

  // False when no segment from P to a point of the segment Q0-Q1 can meet
  // face i inside it: the box of the three points lies apart from the
  // face's reach by more than the rounding of such a point.
  bool MayMeetInsideFrom(std::size_t i, const CVector3D& P, const CVector3D& Q0, const CVector3D& Q1) const {
    CSpaceBox box;
    box.Add(P);
    box.Add(Q0);
    box.Add(Q1);
    return m_geometry[i].reach.Meets(box.Widened(kBoxSlack));
  }

  // False when no segment from P to a point of the segment Q0-Q1 can meet
  // face i inside it as IntersectSegment finds the meeting: that point lies
  // in the triangle P-Q0-Q1 and within the plane tolerance of the face's
  // plane, and inside the face only within its reach. The part of the
  // triangle that near the plane is tested against the reach, with room for
  // rounding (MayMeetInsideFrom, with the box of the triangle, is the
  // quicker test to make first).
  bool MayMeetInsideAlong(std::size_t i, const CVector3D& P, const CVector3D& Q0, const CVector3D& Q1) const;

  // True when pred holds for one of the faces that the segment P-Q may meet
  // inside: its box meets the face's reach (MayMeetInside), and the segment
  // itself passes near the reach (CSpaceBox::NearSegment; a long leg's box
  // holds many faces that the leg passes far off). A long list finds them
  // in an index of the faces' reaches and tries them in no particular order,
  // so pred must not depend on the faces tried before.
  template <class Pred>
  bool AnyAlong(const CVector3D& P, const CVector3D& Q, Pred pred) const {
    const CSpaceBox::CSegment segment(P, Q);
    if (m_tree) {
      CThreadScratch<std::size_t> near;
      m_tree->FindAlong(P, Q, *near);
      for (std::size_t i : *near)
        if (m_geometry[i].reach.NearSegment(segment) && pred(i)) return true;
      return false;
    }
    // The box of P-Q, as MayMeetInside takes it, made once.
    CSpaceBox along;
    along.lo = {std::min(P.x, Q.x), std::min(P.y, Q.y), std::min(P.z, Q.z)};
    along.hi = {std::max(P.x, Q.x), std::max(P.y, Q.y), std::max(P.z, Q.z)};
    return AnyReachMeeting(along, [&](std::size_t i) { return m_geometry[i].reach.NearSegment(segment) && pred(i); });
  }

  // Calls visit(i) in list order for each face i whose reach meets box (the
  // faces that may have a point within box); a long list finds them in the
  // index of the reaches.
  template <class Visit>
  void ForEachReaching(const CSpaceBox& box, Visit visit) const {
    if (m_tree) {
      CThreadScratch<std::size_t> near;
      m_tree->Find(box, *near);
      for (std::size_t i : *near) visit(i);
      return;
    }
    AnyReachMeeting(box, [&](std::size_t i) {
      visit(i);
      return false;
    });
  }

  // True when the segment P-Q meets the plane of face i as IntersectSegment
  // finds it (ForEachPlaneMet visits the face).
  bool MeetsPlane(std::size_t i, const CVector3D& P, const CVector3D& Q) const {
    const CPlane& plane = m_planes[i];
    return MeetsPlaneAt(GetPlaneOffset(plane.origin, plane.normal, P), GetPlaneOffset(plane.origin, plane.normal, Q));
  }

  // Calls visit(i) in list order for each face i whose plane the segment P-Q
  // meets as IntersectSegment finds it (it returns 0 for every other face).
  // The test reads a compact copy of the planes, so that a scan of a long
  // list stays within the cache.
  template <class Visit>
  void ForEachPlaneMet(const CVector3D& P, const CVector3D& Q, Visit visit) const {
    for (std::size_t i = 0; i < m_planes.size(); ++i)
      if (MeetsPlane(i, P, Q)) visit(i);
  }

  // The positions of the centre faces of composite barriers, in list order.
  const std::vector<std::size_t>& GetCompositeCentres() const { return m_compositeCentres; }

  // The position of the face in the list; the size of the list for a face
  // that is no part of it.
  std::size_t IndexOf(const CRectObstacle* face) const;

  // Edge k of face i is the whole of an edge of another face of the list:
  // both its ends are ends of that edge, as at the joint of two faces of a
  // bent wall.
  bool IsEdgeShared(std::size_t i, int k) const;

  // How edge j of face i joins edge x of face k (FindEdgeJoin, the first
  // edge's ends before the second's); null when they share no end or either
  // has no direction. A long list has the joins of all its edges worked out
  // at once and gives the one it keeps; a short one works out each asked
  // for into scratch.
  const CEdgeJoin* JoinOf(std::size_t i, int j, std::size_t k, int x, CEdgeJoin& scratch) const {
    if (m_firstJoin.empty()) return FindJoin(i, j, k, x, scratch);
    // The joins worked out hold no edge without a direction.
    const std::size_t first = 4 * i + static_cast<std::size_t>(j);
    const std::size_t second = 4 * k + static_cast<std::size_t>(x);
    for (std::size_t e = m_firstJoin[first]; e < m_firstJoin[first + 1]; ++e)
      if (m_joinEdges[e] == second) return &m_joins[e];
    return nullptr;
  }

 private:
  // Faces in a run of the list whose reaches are bounded together: the faces
  // of a wall come in the list one after the other, so a box near a few of
  // them lies apart from most runs.
  static constexpr std::size_t kRunFaces = 8;

  // Calls found(i) in list order for each face i whose reach meets box,
  // until found returns true; true then. A run whose bound lies apart from
  // box holds no such face and is passed over (in a list of one run, the
  // faces are tested at once).
  template <class Found>
  bool AnyReachMeeting(const CSpaceBox& box, Found found) const {
    const std::size_t n = m_geometry.size();
    const bool runs = m_runReach.size() > 1;
    for (std::size_t r = 0; r < m_runReach.size(); ++r) {
      if (runs && !m_runReach[r].Meets(box)) continue;
      const std::size_t end = std::min(n, (r + 1) * kRunFaces);
      for (std::size_t i = r * kRunFaces; i < end; ++i)
        if (m_geometry[i].reach.Meets(box) && found(i)) return true;
    }
    return false;
  }

  void FindEdgeJoins();
  const CEdgeJoin* FindJoin(std::size_t i, int j, std::size_t k, int x, CEdgeJoin& scratch) const;

  const std::vector<CRectObstacle>& m_faces;
  std::vector<CGeometry> m_geometry;
  // The first corner and the normal of each face, as IntersectSegment takes
  // them.
  struct CPlane {
    CVector3D origin;
    CVector3D normal;
  };
  std::vector<CPlane> m_planes;
  // The box of the reaches of each run of kRunFaces faces (a list without
  // the index).
  std::vector<CSpaceBox> m_runReach;
  std::unique_ptr<CSpaceBoxTree> m_tree;  // of the reaches, for a long list
  std::vector<std::size_t> m_compositeCentres;
  // The joins of each edge (number 4 * face + edge) with the others, from
  // m_firstJoin[edge] to m_firstJoin[edge + 1] in m_joins, and the other
  // edges' numbers at the same places in m_joinEdges.
  std::vector<std::size_t> m_firstJoin;
  std::vector<std::size_t> m_joinEdges;
  std::vector<CEdgeJoin> m_joins;
};
