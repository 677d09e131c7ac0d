#pragma once
// The shape of a ground line: points in space along which every road object
// is placed by station. A station is the 3-D arc length from the first
// point; lateral offsets are taken in plan, left of the direction positive;
// vertical offsets along z.
//
// The point, station and segment operations need at least one point; on an
// empty polyline they answer with the origin, station 0 or "no segment".

#include <cstddef>
#include <utility>
#include <vector>

#include "model/Vector3D.h"
#include "model/Vertex2D.h"

class CArchive;

// How far a point of a ground line may lie from the line through its
// neighbours and still be left out where walls, road edges, undersides,
// toes of slope and openings are moved sideways from the line [m].
inline constexpr double kSimplifyTolerance = 0.01;

// How far the end station of an object placed along a line may lie beyond
// the line's length [m]: a length summed over many segments falls a little
// short, by rounding, of the length the line was drawn to.
inline constexpr double kStationTolerance = 0.01;

// True when a station lies beyond the end of a line of the given length,
// more than kStationTolerance past it (false for a station that is no
// number).
inline bool IsBeyondLineEnd(double station, double length) { return station > length + kStationTolerance; }

class CPolyline {
 public:
  std::vector<CVector3D> m_points;

  // The point count, then each point (4 + 24 x count bytes).
  void Serialize(CArchive& ar);

  // Total 3-D length; 0 for fewer than two points.
  double GetLength() const;

  // The first segment whose cumulative end reaches station x: 1 with its ends
  // in outA and outB; 0, outputs untouched, for x < 0, x beyond the length or
  // fewer than two points.
  int GetSegmentAt(double x, CVector3D& outA, CVector3D& outB) const;

  // The point at station a, moved by b left in plan and by c up. A station at
  // or before the start gives the first point itself, without the offsets; a
  // station beyond the end gives the last point with them.
  CVector3D GetPointAt(double a, double b, double c) const;

  // The part between stations a and b (swapped when a > b); empty when a lies
  // beyond the end.
  CPolyline GetSubPolyline(double a, double b) const;

  // The polyline moved by a left in plan (each inner vertex where the moved
  // neighbouring segments' lines meet) and by b up.
  CPolyline GetOffsetPolyline(double a, double b) const;

  // The polyline with the points that lie within kSimplifyTolerance of the
  // polyline through the others left out (Douglas-Peucker: the first and
  // the last point stay; of the points between two that stay, the one
  // farthest from the segment joining them in space stays when it lies
  // farther than the tolerance, and so on between the points kept). A line
  // digitised with many points along straight runs or gentle curves becomes
  // a line of few segments that lies within the tolerance of it everywhere:
  // walls and road edges moved sideways from it keep no needless joints
  // (which, moved to the inside of a bend, would run back past the corner,
  // and along a curve would cut a wall into faces too short to reflect as
  // a wall does). kept, when given, receives the index in this polyline of
  // each point of the result, in order.
  CPolyline Simplified(std::vector<std::size_t>* kept = nullptr) const;

  // Station of the polyline point nearest to Q (the first segment wins ties);
  // 0 before the start, the length beyond the end, 0 for fewer than two points.
  double GetStationOf(const CVector3D& Q) const;

  // The same measured wholly in plan: the plan arc length of the nearest
  // point. Used for stations picked in a view.
  double GetStationOf2D(const CVertex2D& Q) const;

  // The segment whose perpendicular foot from Q lies on it and is nearest to
  // Q: 1 with its ends; 0, outputs untouched, when no foot lies on a segment.
  int GetNearestSegment(const CVector3D& Q, CVector3D& outS0, CVector3D& outS1) const;

  // In plan, the point nearest to Q's plan position on the polyline moved by
  // x left: 1 with the moved segment's ends and the point, whose height is
  // interpolated along the segment; 0 for fewer than two points.
  int GetNearestPoint2D(const CVector3D& Q, double x, CVector3D& outS0, CVector3D& outS1,
                        CVector3D& outNearest) const;
  // The same over the segments first to end - 1 only (those that exist), the
  // first of equally near ones; distance is the plan distance from Q to the
  // point.
  int GetNearestPoint2D(const CVector3D& Q, double x, std::size_t first, std::size_t end, CVector3D& outS0,
                        CVector3D& outS1, CVector3D& outNearest, double& distance) const;

  bool operator==(const CPolyline&) const = default;

 private:
  // Cumulative 3-D length at the end of each segment.
  std::vector<double> CumulativeLengths() const;
};

// A list of station intervals [from, to], meant with from < to.
class CRange {
 public:
  std::vector<std::pair<double, double>> m_intervals;

  // Replaces the intervals by this range minus other. The pieces keep the
  // order in which they were completed, which is not sorted when an interval
  // of other splits a piece.
  void Subtract(const CRange& other);

  // The interval count, then from and to of each.
  void Serialize(CArchive& ar);

  bool operator==(const CRange&) const = default;
};
