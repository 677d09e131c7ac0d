#include "model/Polyline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Archive.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The distance in space from p to the segment a-b (to a when the two
// coincide).
double GetDistanceToSegment(const CVector3D& p, const CVector3D& a, const CVector3D& b) {
  const CVector3D ab = b - a;
  const double squared = Dot(ab, ab);
  const double t = squared > 0 ? std::clamp(Dot(p - a, ab) / squared, 0.0, 1.0) : 0.0;
  return (p - (a + t * ab)).GetLength();
}

// Unit left normal in plan of the direction a -> b; zero when a and b
// coincide in plan.
CVector3D PlanLeftNormal(const CVector3D& a, const CVector3D& b) {
  CVector3D n{-(b.y - a.y), b.x - a.x, 0.0};
  n.Normalize();
  return n;
}

CVertex2D Plan(const CVector3D& p) { return {p.x, p.y}; }

// The station of the nearest point met so far while the segments are offered
// in order: a segment offers its foot of the perpendicular when the foot lies
// on it, else its nearer end (the start when both are as near). A later
// segment wins only when strictly nearer.
class NearestStation {
 public:
  // A point at the distance from the query and at the station.
  void Offer(double distance, double station) {
    if (!(distance < m_best)) return;
    m_best = distance;
    m_station = station;
  }
  // The nearer end of a segment whose foot lies off it.
  void OfferEnds(double toStart, double toEnd, double before, double length) {
    Offer(std::min(toStart, toEnd), toStart <= toEnd ? before : before + length);
  }
  double Station() const { return m_station; }

 private:
  double m_best = kInfinity;
  double m_station = 0;
};

}  // namespace

void CPolyline::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_points.size());
    for (CVector3D& p : m_points) p.Serialize(ar);
  } else {
    m_points.clear();
    const int n = ar.ReadCount(24);
    m_points.resize(static_cast<size_t>(n));
    for (CVector3D& p : m_points) p.Serialize(ar);
  }
}

std::vector<double> CPolyline::CumulativeLengths() const {
  std::vector<double> lengths;
  if (m_points.size() < 2) return lengths;
  lengths.reserve(m_points.size() - 1);
  double sum = 0;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    sum += (m_points[i + 1] - m_points[i]).GetLength();
    lengths.push_back(sum);
  }
  return lengths;
}

double CPolyline::GetLength() const {
  double sum = 0;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) sum += (m_points[i + 1] - m_points[i]).GetLength();
  return sum;
}

int CPolyline::GetSegmentAt(double x, CVector3D& outA, CVector3D& outB) const {
  if (x < 0 || m_points.size() < 2) return 0;
  const std::vector<double> L = CumulativeLengths();
  for (size_t i = 0; i < L.size(); ++i) {
    if (x <= L[i]) {
      outA = m_points[i];
      outB = m_points[i + 1];
      return 1;
    }
  }
  return 0;
}

CVector3D CPolyline::GetPointAt(double a, double b, double c) const {
  if (m_points.empty()) return {};
  if (a <= 0) return m_points.front();
  if (m_points.size() < 2) return m_points.back() + CVector3D{0, 0, c};
  // The segment that carries the station is the first whose cumulative end
  // reaches it, the last one beyond the end. The lateral offset is taken
  // along that segment's left normal; searching the segment from the point
  // instead would lose the offset where rounding puts the point's foot a
  // hair outside every segment (at the last vertex, at inner vertices).
  const size_t last = m_points.size() - 2;
  double before = 0;  // cumulative length at the start of segment i
  size_t i = 0;
  CVector3D point = m_points.back();
  for (; i <= last; ++i) {
    CVector3D d = m_points[i + 1] - m_points[i];
    const double length = d.Normalize();
    if (a <= before + length) {
      point = m_points[i] + (a - before) * d;
      break;
    }
    before += length;
  }
  if (i > last) i = last;
  point.z += c;
  if (b != 0) point = point + b * PlanLeftNormal(m_points[i], m_points[i + 1]);
  return point;
}

CPolyline CPolyline::GetSubPolyline(double a, double b) const {
  if (a > b) std::swap(a, b);
  CPolyline result;
  const std::vector<double> L = CumulativeLengths();
  bool startPlaced = false;
  for (size_t i = 0; i < L.size(); ++i) {
    if (!startPlaced && a <= L[i]) {
      result.m_points.push_back(GetPointAt(a, 0, 0));
      startPlaced = true;
    }
    if (b <= L[i]) {
      // b >= a, so the start stands placed by now.
      result.m_points.push_back(GetPointAt(b, 0, 0));
      break;
    }
    if (startPlaced && !(result.m_points.back() == m_points[i + 1])) result.m_points.push_back(m_points[i + 1]);
  }
  return result;
}

CPolyline CPolyline::GetOffsetPolyline(double a, double b) const {
  CPolyline result;
  const size_t n = m_points.size();
  if (a != 0 && n >= 2) {
    std::vector<CVector3D> A(n - 1), B(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) m_points[i].OffsetSegmentHorizontal(m_points[i + 1], a, A[i], B[i]);
    result.m_points.reserve(n);
    result.m_points.push_back(A[0]);
    for (size_t i = 1; i + 1 < n; ++i) {
      CVector3D closest[2];
      if (GetClosestPointsOfLines(closest, A[i - 1], B[i - 1], A[i], B[i]) != 0)
        result.m_points.push_back(closest[1]);
      else
        result.m_points.push_back(A[i]);
    }
    result.m_points.push_back(B[n - 2]);
  } else {
    result.m_points = m_points;
  }
  if (b != 0)
    for (CVector3D& p : result.m_points) p = p + b * kUnitZ3D;
  return result;
}

CPolyline CPolyline::Simplified(std::vector<std::size_t>* kept) const {
  const std::vector<CVector3D>& pts = m_points;
  const std::size_t n = pts.size();
  std::vector<char> keep(n, n <= 2 ? 1 : 0);
  if (n > 2) {
    keep.front() = keep.back() = 1;
    // Spans between two points kept whose inner points are still to be
    // looked at.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
      const auto [first, last] = spans.back();
      spans.pop_back();
      double farthest = kSimplifyTolerance;
      std::size_t at = first;
      for (std::size_t i = first + 1; i < last; ++i) {
        const double d = GetDistanceToSegment(pts[i], pts[first], pts[last]);
        // (A point that is no number is kept.)
        if (!(d <= farthest)) {
          farthest = d;
          at = i;
          if (!std::isfinite(d)) break;
        }
      }
      if (at == first) continue;
      keep[at] = 1;
      spans.emplace_back(at, last);
      spans.emplace_back(first, at);
    }
  }
  CPolyline out;
  if (kept != nullptr) kept->clear();
  for (std::size_t i = 0; i < n; ++i) {
    if (!keep[i]) continue;
    out.m_points.push_back(pts[i]);
    if (kept != nullptr) kept->push_back(i);
  }
  return out;
}

double CPolyline::GetStationOf(const CVector3D& Q) const {
  if (m_points.size() < 2) return 0;
  NearestStation nearest;
  double before = 0;  // cumulative length at the start of the segment
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const CVector3D& p0 = m_points[i];
    const CVector3D& p1 = m_points[i + 1];
    const double length = (p1 - p0).GetLength();
    const CVector3D F = CVector3D::FootOnLine(Q, p0, p1);
    if (p0.GetPositionOnSegment(p1, F) == 1)
      nearest.Offer((F - Q).GetLength(), before + (F - p0).GetLength());
    else
      nearest.OfferEnds((Q - p0).GetLength(), (Q - p1).GetLength(), before, length);
    before += length;
  }
  return nearest.Station();
}

double CPolyline::GetStationOf2D(const CVertex2D& Q) const {
  if (m_points.size() < 2) return 0;
  NearestStation nearest;
  double before = 0;  // plan arc length at the start of the segment
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const CVertex2D p0 = Plan(m_points[i]);
    const CVertex2D p1 = Plan(m_points[i + 1]);
    CVertex2D d = p1 - p0;
    const double length = d.Normalize();
    const CVertex2D F = p0 + Dot(Q - p0, d) * d;
    const double footOffset = (F - p0).GetLength();
    if (Dot(F - p0, p1 - p0) >= 0 && footOffset <= length)
      nearest.Offer((F - Q).GetLength(), before + footOffset);
    else
      nearest.OfferEnds((Q - p0).GetLength(), (Q - p1).GetLength(), before, length);
    before += length;
  }
  return nearest.Station();
}

int CPolyline::GetNearestSegment(const CVector3D& Q, CVector3D& outS0, CVector3D& outS1) const {
  double best = kInfinity;
  int found = 0;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const CVector3D& p0 = m_points[i];
    const CVector3D& p1 = m_points[i + 1];
    const CVector3D F = CVector3D::FootOnLine(Q, p0, p1);
    if (p0.GetPositionOnSegment(p1, F) != 1) continue;
    const double distance = (F - Q).GetLength();
    if (distance < best) {
      best = distance;
      outS0 = p0;
      outS1 = p1;
      found = 1;
    }
  }
  return found;
}

int CPolyline::GetNearestPoint2D(const CVector3D& Q, double x, CVector3D& outS0, CVector3D& outS1,
                                 CVector3D& outNearest) const {
  double distance = 0;
  return GetNearestPoint2D(Q, x, 0, m_points.size(), outS0, outS1, outNearest, distance);
}

int CPolyline::GetNearestPoint2D(const CVector3D& Q, double x, std::size_t first, std::size_t end, CVector3D& outS0,
                                 CVector3D& outS1, CVector3D& outNearest, double& outDistance) const {
  double best = kInfinity;
  int found = 0;
  const CVertex2D q = Plan(Q);
  for (size_t i = first; i < end && i + 1 < m_points.size(); ++i) {
    CVector3D a, b;
    m_points[i].OffsetSegmentHorizontal(m_points[i + 1], x, a, b);
    const CVertex2D pa = Plan(a);
    const CVertex2D pb = Plan(b);
    CVector3D nearest;
    double distance;
    if (pa == pb) {
      nearest = a;
      distance = (q - pa).GetLength();
    } else {
      CVertex2D d = pb - pa;
      d.Normalize();
      CVertex2D F = pa + Dot(q - pa, d) * d;
      // Clamp the foot to the segment.
      const int position = pa.GetPositionOnSegment(pb, F);
      if (position == 2) F = pa;
      if (position == 0) F = pb;
      distance = (q - F).GetLength();
      const double f = (F - pa).GetLength();
      const double g = (pb - F).GetLength();
      nearest = {F.x, F.y, a.z + (b.z - a.z) * f / (g + f)};
    }
    if (distance < best) {
      best = distance;
      outS0 = a;
      outS1 = b;
      outNearest = nearest;
      outDistance = distance;
      found = 1;
    }
  }
  return found;
}

void CRange::Subtract(const CRange& other) {
  std::vector<std::pair<double, double>> pieces = m_intervals;
  std::vector<std::pair<double, double>> result;
  // Pieces split off during the loop are appended and processed in turn.
  for (size_t k = 0; k < pieces.size(); ++k) {
    double p = pieces[k].first;
    double q = pieces[k].second;
    bool dropped = false;
    for (const auto& [c, d] : other.m_intervals) {
      if (c <= p && p < d && d < q) {
        p = d;  // other covers the start
      } else if (p < c && c < q && q <= d) {
        q = c;  // other covers the end
      } else if (c <= p && q <= d) {
        dropped = true;  // other covers the whole piece
        break;
      } else if (p < c && d < q) {
        pieces.emplace_back(d, q);  // other lies inside: the tail goes on later
        q = c;
      }
    }
    if (!dropped && q > p) result.emplace_back(p, q);
  }
  m_intervals = std::move(result);
}

void CRange::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_intervals.size());
    for (const auto& [from, to] : m_intervals) ar << from << to;
  } else {
    m_intervals.clear();
    const int n = ar.ReadCount(16);
    for (int i = 0; i < n; ++i) {
      std::pair<double, double> interval;
      ar >> interval.first >> interval.second;
      m_intervals.push_back(interval);
    }
  }
}
