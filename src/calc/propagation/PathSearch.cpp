#include "calc/propagation/PathSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "calc/propagation/DiffractionRoutes.h"
#include "calc/propagation/RTNTransmission.h"
#include "model/Band.h"
#include "model/Enums.h"

namespace {

// Levels at 100 Hz at or below which a reflection point outside its face
// lets no sound through [dB].
constexpr double kScatteredPassLimit = -60.0;
constexpr double kSpecularPassLimit = kNoSoundLevel;
constexpr double kCheckFrequency = 100.0;

// A face side reflects when its reflect flag is set and its absorption is
// not 1.0 in every value.
bool IsUsable(int number, const CObstacleFaces& obstacles) {
  const std::size_t n = obstacles.size();
  if (number < 1 || static_cast<std::size_t>(number) > 2 * n) return false;
  const bool side1 = static_cast<std::size_t>(number) <= n;
  const CRectObstacle& face = obstacles[(static_cast<std::size_t>(number) - 1) % n];
  return side1 ? face.m_bReflects1 != 0 && !face.m_absorption1.IsAll(1.0)
               : face.m_bReflects2 != 0 && !face.m_absorption2.IsAll(1.0);
}

// The side code of a reflection node's reflecting side: +1 side 1, -1 side 2.
int SideCode(const COnePath& node) { return node.m_nSide != 0 ? 1 : -1; }

bool IsAnyDiffracted(const COnePath& node) {
  for (const CDiffractionPath& route : node.m_routes)
    if (!route.m_crossed.empty()) return true;
  return false;
}

CVector3D Mirror(const CVector3D& P, const CRectObstacle& face) {
  return CVector3D::MirrorInPlane(P, face.m_rect.m_pt);
}

// The routes of the leg from the reflection node `from` (reflecting on the
// side with code `side`) into `to`, found anew: all of them, or with
// `deciding` only those that decide where its shortest route touches it
// (FindDecidingRoutes), which the node then records. The far end reflects on
// its own side, and a receiver stays a receiver: a face met at a receiver on
// it does not block, as on every other leg into the receiver.
bool FindRoutesFromReflection(const CObstacleFaces& obstacles, double touch, const COnePath& from, int side,
                              COnePath& to, bool deciding) {
  to.m_routes.clear();
  to.m_bDecidingRoutes = deciding ? 1 : 0;
  const bool reflects = to.m_pReflector != nullptr;
  const std::array<const CRectObstacle*, 2> excluded{from.m_pReflector, to.m_pReflector};
  const CRouteLeg leg{.A = from.m_ptNode,
                      .B = to.m_ptNode,
                      .kindA = EPathPointKind::ReflectionPoint,
                      .kindB = reflects ? EPathPointKind::ReflectionPoint : EPathPointKind::Receiver,
                      .faceA = from.m_pReflector,
                      .sideA = side,
                      .faceB = to.m_pReflector,
                      .sideB = reflects ? SideCode(to) : 0,
                      .touch = touch,
                      .obstacles = obstacles,
                      .excluded = excluded};
  return (deciding ? FindDecidingRoutes : FindDiffractionRoutes)(leg, 1, to) != 0;
}

// The routes of the leg from the source into the node `to`, as above.
bool FindRoutesFromSource(const CObstacleFaces& obstacles, double touch, const COnePath& from, COnePath& to,
                          bool deciding) {
  to.m_routes.clear();
  to.m_bDecidingRoutes = deciding ? 1 : 0;
  const std::array<const CRectObstacle*, 1> own{to.m_pReflector};
  const bool reflects = to.m_pReflector != nullptr;
  const CRouteLeg leg{.A = from.m_ptNode,
                      .B = to.m_ptNode,
                      .kindA = EPathPointKind::Source,
                      .kindB = reflects ? EPathPointKind::ReflectionPoint : EPathPointKind::Receiver,
                      .faceB = to.m_pReflector,
                      .sideB = reflects ? SideCode(to) : 0,
                      .touch = touch,
                      .obstacles = obstacles,
                      .excluded = own};
  return (deciding ? FindDecidingRoutes : FindDiffractionRoutes)(leg, 1, to) != 0;
}

// The routes of the leg into node k found anew from its nodes' points.
bool FindLegRoutes(const CObstacleFaces& obstacles, double touch, CPropagationPaths& path, std::size_t k,
                   bool deciding) {
  const COnePath& from = path.m_nodes[k - 1];
  COnePath& to = path.m_nodes[k];
  return from.m_pReflector != nullptr ? FindRoutesFromReflection(obstacles, touch, from, SideCode(from), to, deciding)
                                      : FindRoutesFromSource(obstacles, touch, from, to, deciding);
}

// The deciding routes of every leg of the path found anew from its nodes'
// points. false when a leg has no route.
bool FindEveryLegsRoutes(const CObstacleFaces& obstacles, double touch, CPropagationPaths& path) {
  for (std::size_t k = 1; k < path.m_nodes.size(); ++k)
    if (!FindLegRoutes(obstacles, touch, path, k, true)) return false;
  return true;
}

// All routes of the legs that hold only deciding ones, found at the nodes'
// present points, where those were found: every such leg has a route then
// too.
bool CompleteLegsRoutes(const CObstacleFaces& obstacles, double touch, CPropagationPaths& path) {
  for (std::size_t k = 1; k < path.m_nodes.size(); ++k)
    if (path.m_nodes[k].m_bDecidingRoutes != 0 && !FindLegRoutes(obstacles, touch, path, k, false)) return false;
  return true;
}

// Longest move of a reflection point below which a path has settled [m],
// and the most rounds of validating and searching the legs again.
constexpr double kSettledMove = 1e-9;
constexpr int kMaxSettleRounds = 30;

void SetNodePoints(CPropagationPaths& path, const std::vector<CVector3D>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) path.m_nodes[i].m_ptNode = points[i];
}

// Validates the path. Where that moves a reflection point, the routes of the
// legs were found for the former point: they are found again and the path
// validated again, until the points stay. Without this a leg found from a
// point since moved may pass straight through a barrier, and a path and its
// fork that meet at the same points are both counted.
//
// Repeating the validation alone creeps where a reflection point and an edge
// point pull each other along, so from the second round on the next points
// are a secant step through the last two rounds (the points stay on their
// faces' planes); where that step leads to a leg without route or a
// rejected path, the plain repetition takes over. Returns 0 when the path is
// rejected.
//
// The validation reads no more of a leg's routes than where the shortest
// touches it, so the rounds find only the routes that decide that; the
// routes the path keeps are found in full, at the points of the last round,
// once it has settled.
int SettlePath(const CObstacleFaces& obstacles, double touch, CPropagationPaths& path) {
  const std::size_t n = path.m_nodes.size();
  std::vector<CVector3D> x(n), f(n), lastF(n), lastR(n);
  bool haveLast = false, stepped = false, accelerate = true;
  for (int round = 0; round < kMaxSettleRounds; ++round) {
    for (std::size_t i = 0; i < n; ++i) x[i] = path.m_nodes[i].m_ptNode;
    if (!ValidatePath(touch, path, obstacles)) {
      if (!stepped) return 0;
      // The secant step went astray: back to the last validated points.
      accelerate = stepped = false;
      SetNodePoints(path, lastF);
      if (!FindEveryLegsRoutes(obstacles, touch, path)) return 0;
      continue;
    }
    double moved = 0, num = 0, den = 0;
    for (std::size_t i = 0; i < n; ++i) {
      f[i] = path.m_nodes[i].m_ptNode;
      const CVector3D r = f[i] - x[i];
      moved = std::max(moved, r.GetLength());
      const CVector3D dr = r - lastR[i];
      num += Dot(dr, r);
      den += Dot(dr, dr);
      lastR[i] = r;
    }
    if (moved < kSettledMove) {
      // The routes kept are those of the points searched last.
      SetNodePoints(path, x);
      const bool complete = CompleteLegsRoutes(obstacles, touch, path);
      SetNodePoints(path, f);
      return complete ? 1 : 0;
    }
    const double gamma = den > 0 ? num / den : 0.0;
    stepped = false;
    if (accelerate && haveLast && std::isfinite(gamma) && gamma != 0) {
      for (std::size_t i = 0; i < n; ++i) path.m_nodes[i].m_ptNode = f[i] - gamma * (f[i] - lastF[i]);
      stepped = FindEveryLegsRoutes(obstacles, touch, path);
      if (!stepped) SetNodePoints(path, f);
    }
    lastF = f;
    haveLast = true;
    if (!stepped && !FindEveryLegsRoutes(obstacles, touch, path)) return 0;
  }
  return CompleteLegsRoutes(obstacles, touch, path) ? ValidatePath(touch, path, obstacles) : 0;
}

// The face of face-side number `number` (IsUsable).
const CRectObstacle& FaceOf(int number, const CObstacleFaces& obstacles) {
  return obstacles[(static_cast<std::size_t>(number) - 1) % obstacles.size()];
}

// Smallest touch distance for which a reflection point placed at its aim
// lies within the touch distance of it whatever the rounding [m].
constexpr double kPrunedTouch = 1e-3;

// How far P lies in front of the face of geometry g on the side with code
// `facing` (+1 side 1, -1 side 2), as the meeting test measures it before
// its tolerance [m].
double InFront(const CObstacleFaces::CGeometry& g, int facing, const CVector3D& P) {
  return facing * Dot(P - g.corners[0], g.normal);
}

// True when the trace ends at a reflection node whose image lies here,
// whatever it aims at (with a touch distance of kPrunedTouch or more): the
// aim must lie on the reflecting side, and the line to it from an image
// more than the plane tolerance in front of the face crosses the plane only
// towards an aim within that tolerance of it, whose reflection point then
// lies within the touch distance of the aim.
bool EndsTraceAt(const CObstacleFaces::CGeometry& g, int facing, const CVector3D& image) {
  return InFront(g, facing, image) >= kFacePlaneTolerance;
}

// True when a sequence whose last face side is `number` can give no path,
// known before any route is searched; image is the source's image in the
// faces before it. TracePath meets the last reflector first, aiming at the
// receiver or at the first edge point of the leg into the receiver; where
// the last image lies in front of the face, that ends the trace
// (EndsTraceAt). The one fork made before aims at the receiver itself,
// which must then lie on the reflecting side.
bool CannotEndOn(int number, const CVector3D& image, const CPredictivePoint& receiver,
                 const CObstacleFaces& obstacles) {
  if (receiver.m_dTouchDistance < kPrunedTouch) return false;
  const std::size_t n = obstacles.size();
  const CObstacleFaces::CGeometry& g = obstacles.GetGeometry((static_cast<std::size_t>(number) - 1) % n);
  const int facing = static_cast<std::size_t>(number) <= n ? 1 : -1;
  if (!EndsTraceAt(g, facing, Mirror(image, FaceOf(number, obstacles)))) return false;
  return !(InFront(g, facing, receiver.m_ptPosition) > 0.0);
}

// The most that an edge point a route search computes may lie off its edge,
// and the rounding of a point's distance from a plane, with room to spare
// [m]. An edge point that close to a face's plane lies on it for the meeting
// test.
constexpr double kEdgePointRounding = 1e-9;
static_assert(2 * kEdgePointRounding < kFacePlaneTolerance);

// True when the trace of a sequence ends at its last reflector `last`
// whatever routes the leg from `start` into the receiver has, known before
// they are searched. The trace aims at the receiver, or at the first edge
// point of that leg's shortest route, and goes on only when the aim lies on
// the reflecting side; so does the fork it makes when the leg is
// diffracted, which aims at the receiver. Here the receiver does not lie on
// the reflecting side, and no edge of a face whose plane the leg meets (the
// only faces its routes pass over) lies in front of the plane by more than
// the rounding. An edge point that rounding puts in front of it lies on the
// plane for the meeting test, so the line from the source's image (clearly
// behind the plane) meets the plane at the aim itself, within the touch
// distance of the aim: that ends the trace as well.
bool CannotAimPastLastReflector(const CObstacleFaces& obstacles, const CVector3D& start, const COnePath& receiver,
                                const COnePath& last, double touch) {
  if (touch < kPrunedTouch) return false;
  const CRectObstacle& face = *last.m_pReflector;
  const int facing = SideCode(last);
  if (face.GetSide(receiver.m_ptNode) == facing) return false;
  const std::size_t f = obstacles.IndexOf(&face);
  if (f >= obstacles.size()) return false;
  const CObstacleFaces::CGeometry& g = obstacles.GetGeometry(f);
  auto inFront = [&](const CVector3D& P) { return InFront(g, facing, P); };
  if (!(-inFront(last.m_ptImage) >= kPrunedTouch)) return false;
  bool clear = true;
  obstacles.ForEachPlaneMet(start, receiver.m_ptNode, [&](std::size_t i) {
    const CRectObstacle& other = obstacles[i];
    const CObstacleFaces::CGeometry& h = obstacles.GetGeometry(i);
    for (int k = 0; k < 4 && clear; ++k)
      if (other.m_bLeftDiffraction[k] != 0 || other.m_bRightDiffraction[k] != 0)
        clear = inFront(h.corners[k]) <= kEdgePointRounding && inFront(h.corners[(k + 1) & 3]) <= kEdgePointRounding;
  });
  return clear;
}

// True when the trace of the path ends at the previous reflection node
// `prev` whatever routes the leg into `node` has, known before they are
// searched. Where prev's image lies in front of its face, the trace ends at
// prev (EndsTraceAt), and so does every path forked at node or after it,
// which keeps that image; the one way past is the fork made at node when
// the leg into it is diffracted, which mirrors the leg's last edge point in
// prev's face and aims at node's point. That fork is not made once node has
// forked, and ends at once where node's point does not lie on prev's
// reflecting side.
bool CannotPassPreviousReflector(const CObstacleFaces& obstacles, const COnePath& node, const COnePath& prev,
                                 double touch) {
  if (touch < kPrunedTouch) return false;
  const std::size_t f = obstacles.IndexOf(prev.m_pReflector);
  if (f >= obstacles.size()) return false;
  const CObstacleFaces::CGeometry& g = obstacles.GetGeometry(f);
  if (!EndsTraceAt(g, SideCode(prev), prev.m_ptImage)) return false;
  return node.m_bDone != 0 || prev.m_pReflector->GetSide(node.m_ptNode) != SideCode(prev);
}

// Points of two paths closer than this are the same point [m].
constexpr double kSamePoint = 1e-6;

bool SamePoint(const CVector3D& a, const CVector3D& b) { return (a - b).GetLength() <= kSamePoint; }

// Two reflectors reflect alike: the same face side, or sides of two faces in
// one plane facing the same way (a reflection at their joint is found
// through both).
bool SameReflector(const COnePath& a, const COnePath& b) {
  if (a.m_pReflector == b.m_pReflector) return a.m_pReflector == nullptr || a.m_nSide == b.m_nSide;
  if (a.m_pReflector == nullptr || b.m_pReflector == nullptr || !a.m_pReflector->IsCoplanarWith(*b.m_pReflector))
    return false;
  const CVector3D* p = a.m_pReflector->m_rect.m_pt;
  const CVector3D* q = b.m_pReflector->m_rect.m_pt;
  const CVector3D facingA = SideCode(a) * CVector3D::PlaneNormal(p[0], p[1], p[2]);
  const CVector3D facingB = SideCode(b) * CVector3D::PlaneNormal(q[0], q[1], q[2]);
  return Dot(facingA, facingB) > 0;
}

bool SameRoutes(const COnePath& a, const COnePath& b) {
  if (a.m_routes.size() != b.m_routes.size()) return false;
  for (std::size_t j = 0; j < a.m_routes.size(); ++j) {
    const std::vector<CDiffractionWall>& x = a.m_routes[j].m_crossed;
    const std::vector<CDiffractionWall>& y = b.m_routes[j].m_crossed;
    if (x.size() != y.size()) return false;
    for (std::size_t e = 0; e < x.size(); ++e)
      if (!SamePoint(x[e].m_ptEdge, y[e].m_ptEdge)) return false;
  }
  return true;
}

// The same path: the same points, reflectors and routes. A fork that has
// settled onto its parent, or a reflection found through both of two
// coplanar faces at their joint, is counted once.
bool SamePath(const CPropagationPaths& a, const CPropagationPaths& b) {
  if (a.m_nodes.size() != b.m_nodes.size()) return false;
  for (std::size_t i = 0; i < a.m_nodes.size(); ++i) {
    const COnePath& p = a.m_nodes[i];
    const COnePath& q = b.m_nodes[i];
    if (!SamePoint(p.m_ptNode, q.m_ptNode) || !SameReflector(p, q) || !SameRoutes(p, q)) return false;
  }
  return true;
}

}  // namespace

void FindPropagationPaths(const CVector3D& source, const CPredictivePoint& receiver, const CObstacleFaces& obstacles,
                          std::vector<CPropagationPaths>& result) {
  std::vector<int> sequence;
  SetUpReflectionPath(sequence, source, receiver, obstacles, result);
  const std::size_t count = 2 * obstacles.size();
  for (int length = 1; length <= 2 && count >= static_cast<std::size_t>(length); ++length) {
    sequence.assign(static_cast<std::size_t>(length), 0);
    EnumerateReflectionSequences(0, length, static_cast<int>(count), sequence, source, receiver, obstacles, result);
  }
}

void EnumerateReflectionSequences(int depth, int length, int count, std::vector<int>& sequence, const CVector3D& source,
                                  const CPredictivePoint& receiver, const CObstacleFaces& obstacles,
                                  std::vector<CPropagationPaths>& result) {
  if (depth >= length) {
    SetUpReflectionPath(sequence, source, receiver, obstacles, result);
    return;
  }
  if (sequence.size() < static_cast<std::size_t>(length)) sequence.resize(static_cast<std::size_t>(length));
  // The source's image in the faces chosen so far, as SetUpReflectionPath
  // places it, for the last position.
  const bool lastPosition = depth + 1 == length;
  CVector3D image = source;
  if (lastPosition)
    for (int d = 0; d < depth; ++d) image = Mirror(image, FaceOf(sequence[static_cast<std::size_t>(d)], obstacles));
  for (int number = 1; number <= count; ++number) {
    // Every sequence through a side that cannot reflect would be skipped.
    if (!IsUsable(number, obstacles)) continue;
    if (lastPosition && CannotEndOn(number, image, receiver, obstacles)) continue;
    sequence[static_cast<std::size_t>(depth)] = number;
    EnumerateReflectionSequences(depth + 1, length, count, sequence, source, receiver, obstacles, result);
  }
}

void SetUpReflectionPath(const std::vector<int>& sequence, const CVector3D& source, const CPredictivePoint& receiver,
                         const CObstacleFaces& obstacles, std::vector<CPropagationPaths>& result) {
  receiver.CheckCancel();
  for (int number : sequence)
    if (!IsUsable(number, obstacles)) return;
  const std::size_t n = obstacles.size();
  CPropagationPaths path;
  std::vector<COnePath>& nodes = path.m_nodes;
  nodes.resize(sequence.size() + 2);
  nodes.front().m_ptNode = nodes.front().m_ptImage = source;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const std::size_t number = static_cast<std::size_t>(sequence[i]);
    COnePath& node = nodes[i + 1];
    node.m_pReflector = &obstacles[(number - 1) % n];
    node.m_nSide = number <= n ? 1 : 0;
    node.m_ptImage = Mirror(nodes[i].m_ptImage, *node.m_pReflector);
  }
  nodes.back().m_ptNode = nodes.back().m_ptImage = receiver.m_ptPosition;
  TracePath(obstacles, result, receiver.m_dTouchDistance, static_cast<int>(nodes.size()) - 1, path);
}

void TracePath(const CObstacleFaces& obstacles, std::vector<CPropagationPaths>& result, double touch, int index,
               CPropagationPaths& path) {
  std::vector<COnePath>& nodes = path.m_nodes;
  const int last = static_cast<int>(nodes.size()) - 1;
  if (index < 1 || index > last) return;
  for (int k = index; k >= 1; --k) {
    COnePath& node = nodes[static_cast<std::size_t>(k)];
    COnePath& prev = nodes[static_cast<std::size_t>(k - 1)];
    const CRectObstacle* face = node.m_pReflector;
    int endKind = EPathPointKind::Receiver;
    int side = 0;
    if (face != nullptr) {
      // The reflection point, aimed at the next node or at the first edge
      // of the next leg's shortest route.
      COnePath& next = nodes[static_cast<std::size_t>(k + 1)];
      const CVector3D aim = next.GetFirstEdgeOr(next.m_ptNode);
      side = face->GetSide(aim);
      if (side == 0 || side != SideCode(node)) return;
      CVector3D point;
      int inside = 0;
      if (!obstacles.IntersectSegment(*face, node.m_ptImage, aim, point, inside)) return;
      node.m_ptNode = point;
      if ((aim - point).GetLength() <= touch) return;
      if (next.m_pReflector != nullptr && !IsAnyDiffracted(next) && next.m_pReflector->GetSide(point) != SideCode(next))
        return;
      // Only where the next leg's shortest route touches it is read before it
      // is found again below; a path that keeps these routes completes them
      // when it settles.
      if (!FindRoutesFromReflection(obstacles, touch, node, side, next, true)) return;
      endKind = EPathPointKind::ReflectionPoint;
    }

    // The start of the leg into this node: the source, or a provisional
    // point on the previous reflector that is not fixed yet.
    CVector3D start;
    int startKind = EPathPointKind::Source;
    int fullCheck = 1;
    if (prev.m_pReflector == nullptr) {
      start = prev.m_ptImage;
    } else {
      startKind = EPathPointKind::Provisional;
      fullCheck = 0;
      const CRectObstacle& prevFace = *prev.m_pReflector;
      int inside = 0;
      if (!(GetDistanceToPlane(node.m_ptNode, prevFace.m_rect.m_pt) > touch &&
            obstacles.IntersectSegment(prevFace, node.m_ptNode, prev.m_ptImage, start, inside)))
        start = CVector3D::ProjectOntoPlane(prev.m_ptImage, prevFace.m_rect.m_pt);
    }
    if (k == last && prev.m_pReflector != nullptr &&
        CannotAimPastLastReflector(obstacles, start, node, prev, touch))
      return;
    if (prev.m_pReflector != nullptr && CannotPassPreviousReflector(obstacles, node, prev, touch)) return;
    node.m_routes.clear();
    node.m_bDecidingRoutes = 0;
    // The direct path keeps the routes found here. Every other reads where
    // the shortest route touches the leg and whether one is diffracted, and
    // a diffracted leg is found again below once its ends are placed (or,
    // into the receiver, at the reflection before it): only an undiffracted
    // leg keeps its routes, and those are all of them.
    const std::array<const CRectObstacle*, 2> excluded{prev.m_pReflector, face};
    const CRouteLeg leg{.A = start,
                        .B = node.m_ptNode,
                        .kindA = startKind,
                        .kindB = endKind,
                        .faceB = face,
                        .sideB = side,
                        .touch = touch,
                        .obstacles = obstacles,
                        .excluded = excluded};
    if (!(last == 1 ? FindDiffractionRoutes : FindTracingRoutes)(leg, fullCheck, node)) return;

    if (!IsAnyDiffracted(node)) continue;
    if (fullCheck == 0)
      std::erase_if(node.m_routes, [](const CDiffractionPath& route) { return route.m_crossed.empty(); });
    if (k != last && node.m_bDone == 0) {
      // The diffraction moved behind the reflection: this node reflects
      // towards the first edge of its former incoming routes.
      CPropagationPaths fork = path;
      fork.m_nodes[static_cast<std::size_t>(k)].m_routes.clear();
      fork.m_nodes[static_cast<std::size_t>(k + 1)].m_routes = node.m_routes;
      fork.m_nodes[static_cast<std::size_t>(k + 1)].m_bDecidingRoutes = 0;
      fork.m_nodes[static_cast<std::size_t>(k)].m_bDone = 1;
      TracePath(obstacles, result, touch, k, fork);
    }
    CVector3D first, lastEdge;
    if (prev.m_pReflector != nullptr && node.m_bDone == 0 && node.GetShortestRouteEnds(first, lastEdge)) {
      // The diffraction moved in front of the previous reflection, whose
      // image becomes that of the last edge point.
      CPropagationPaths fork = path;
      fork.m_nodes[static_cast<std::size_t>(k)].m_routes.assign(1, CDiffractionPath());
      fork.m_nodes[static_cast<std::size_t>(k)].m_bDecidingRoutes = 0;
      fork.m_nodes[static_cast<std::size_t>(k - 1)].m_ptImage = Mirror(lastEdge, *prev.m_pReflector);
      fork.m_nodes[static_cast<std::size_t>(k - 1)].m_bDone = 1;
      TracePath(obstacles, result, touch, k - 1, fork);
    }
    if (face != nullptr) {
      // Both neighbours are known now: fix the reflection point between
      // them and find the legs on both sides again.
      COnePath& next = nodes[static_cast<std::size_t>(k + 1)];
      const CVector3D before = node.GetLastEdgeOr(prev.m_ptNode);
      const CVector3D after = next.GetFirstEdgeOr(next.m_ptNode);
      node.m_ptImage = Mirror(before, *face);
      CVector3D point;
      int inside = 0;
      if (!obstacles.IntersectSegment(*face, node.m_ptImage, after, point, inside)) return;
      node.m_ptNode = point;
      // These are the legs' last routes before the path settles, which
      // completes them where they are kept.
      if (!FindRoutesFromReflection(obstacles, touch, node, side, next, true)) return;
      if (k == 1 && !FindRoutesFromSource(obstacles, touch, prev, node, true)) return;
    }
  }
  if (!SettlePath(obstacles, touch, path)) return;
  for (const CPropagationPaths& known : result)
    if (SamePath(known, path)) return;
  result.push_back(path);
}

// The point, in the plane of face i, lies beyond an edge of the face that
// another face of the list shares and that does not bound the face for the
// sound it reflects on the side with code `side` (+1 side 1, -1 side 2):
// past the joint of two faces of a bent wall, where the wall goes on in the
// other face. (A point within the inside test's margin of the face is
// taken as inside it before this is asked.)
bool IsBeyondSharedEdge(const CObstacleFaces& faces, std::size_t i, int side, const CVector3D& point) {
  const CObstacleFaces::CGeometry& g = faces.GetGeometry(i);
  const CRectObstacle& face = faces[i];
  const int* bounding = side > 0 ? face.m_bLeftReflDiffraction : face.m_bRightReflDiffraction;
  for (int k = 0; k < 4; ++k) {
    if (bounding[k] != 0) continue;
    const CVector3D& start = g.corners[k];
    const CVector3D& along = g.edgeDirections[k];
    // Into the face from edge k, across it.
    const CVector3D across = g.corners[(k + 2) & 3] - start;
    const CVector3D inward = across - Dot(across, along) * along;
    if (Dot(point - start, inward) < 0 && faces.IsEdgeShared(i, k)) return true;
  }
  return false;
}

int ValidatePath(double touch, CPropagationPaths& path, const CObstacleFaces& faces) {
  std::vector<COnePath>& nodes = path.m_nodes;
  // The check of a point outside its face sees every part of the face: no
  // obstacles, nothing excluded, no breakdown.
  const std::vector<CRectObstacle> noObstacles;
  CPredictivePoint scratch;
  scratch.m_bBreakdownOutput = 0;
  for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
    COnePath& node = nodes[i];
    if (node.m_pReflector == nullptr) continue;
    const CRectObstacle& face = *node.m_pReflector;
    const CVector3D P = node.GetLastEdgeOr(nodes[i - 1].m_ptNode);
    const CVector3D Q = nodes[i + 1].GetFirstEdgeOr(nodes[i + 1].m_ptNode);
    CVector3D point;
    int inside = 0;
    if (!faces.IntersectSegment(face, P, Mirror(Q, face), point, inside)) return 0;
    node.m_ptNode = point;
    if (GetDistanceToPlane(P, face.m_rect.m_pt) <= touch) return 0;
    if (i + 2 == nodes.size() && GetDistanceToPlane(Q, face.m_rect.m_pt) <= touch) return 0;
    if (inside) continue;
    // Beyond the joint with the next face of a wall the reflection is that
    // face's: each face of a wall drawn along a curve would otherwise reflect
    // as if the wall went on straight past its joints, the faces'
    // reflections adding up with their number, and a reflection at a joint
    // would count on both faces.
    if (const std::size_t f = faces.IndexOf(&face);
        f < faces.size() && IsBeyondSharedEdge(faces, f, SideCode(node), point))
      return 0;
    scratch.m_ptPosition = Q;
    CBand band;
    const int type = node.m_nSide != 0 ? face.m_nReflectionType1 : face.m_nReflectionType2;
    if (type == EReflectionType::Scattered) {
      if (!GetScatteredReflectionBands(P, Q, noObstacles, face, {}, scratch, band) ||
          band.GetValue(kCheckFrequency) <= kScatteredPassLimit)
        return 0;
    } else if (double level = 0.0; !GetSpecularReflectionAt(P, Q, face, kCheckFrequency, level) ||
                                    level <= kSpecularPassLimit) {
      return 0;
    }
  }
  return 1;
}
