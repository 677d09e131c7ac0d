#pragma once
// A point or vector in space (metres, right-handed: x and y span the plan, z
// is the height), and the space-geometry operations on it. Left of a
// direction in plan is the side reached by turning it a quarter turn
// counter-clockwise. Equality tests on coordinates are exact.

#include <cmath>

class CArchive;

class CVector3D {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr CVector3D() = default;
  constexpr CVector3D(double dx, double dy, double dz) : x(dx), y(dy), z(dz) {}

  constexpr bool operator==(const CVector3D&) const = default;

  // Archive form: x, y, z as little-endian doubles (24 bytes).
  void Serialize(CArchive& ar);

  double GetLength() const { return std::sqrt(x * x + y * y + z * z); }

  // Scales this to unit length and returns the former length; a zero vector
  // stays zero and returns 0.
  double Normalize() {
    const double len = GetLength();
    if (len > 0.0) {
      x /= len;
      y /= len;
      z /= len;
    }
    return len;
  }

  // Angle between this and v, in [0, pi]; 0 when either has zero length.
  double AngleBetween(const CVector3D& v) const;

  // For a point P in the plane of the triangle (this, T1, T2): 0 when P lies
  // strictly inside, 1 otherwise, also on an edge or a corner and for every
  // point of a degenerate triangle.
  int IsOutsideTriangle(const CVector3D& T1, const CVector3D& T2, const CVector3D& P) const;

  // Side of the plane through A, B, C on which this point lies: +1 on the side
  // from which A, B, C run counter-clockwise, -1 on the other, 0 in the plane
  // or when the three points do not span a plane.
  int GetPlaneSide(const CVector3D& A, const CVector3D& B, const CVector3D& C) const;

  // Where Q lies along the segment from this to E: 2 behind this, 1 within
  // the length (both ends included), 0 beyond E. Q need not lie on the line.
  int GetPositionOnSegment(const CVector3D& E, const CVector3D& Q) const;

  // 1 when P lies within 1 mm of the plane of the quadrilateral (this, B, C, D)
  // and its projection falls inside the quadrilateral enlarged by m at each
  // corner along the diagonals; else 0.
  int IsInQuadrilateral(const CVector3D& B, const CVector3D& C, const CVector3D& D, const CVector3D& P,
                        double m) const;

  // The segment from this to B moved by a along its horizontal left normal
  // (to the right for negative a), heights unchanged; not moved when the ends
  // coincide in plan. The outputs may be the inputs themselves.
  void OffsetSegmentHorizontal(const CVector3D& B, double a, CVector3D& outA, CVector3D& outB) const;

  // Common part of the collinear segments this-E and B-C. B and C are swapped
  // in place when B-C runs against this-E. Returns 1 with the overlap in
  // out1-out2 (equal when the segments share only an end), or 0 leaving the
  // outputs untouched.
  int GetCollinearOverlap(const CVector3D& E, CVector3D& B, CVector3D& C, CVector3D& out1,
                          CVector3D& out2) const;

  // Foot of the perpendicular from P on the line through A and B. When A and
  // B coincide the line shrinks to the point A, which is then the foot.
  static CVector3D FootOnLine(const CVector3D& P, const CVector3D& A, const CVector3D& B);

  // Unit normal of the plane through A, B, C, on the side from which they run
  // counter-clockwise; zero when the points are collinear or coincide.
  static CVector3D PlaneNormal(const CVector3D& A, const CVector3D& B, const CVector3D& C);

  // Projection of P onto the plane through the three points (P itself when
  // they span no plane).
  static CVector3D ProjectOntoPlane(const CVector3D& P, const CVector3D pts[3]);

  // Mirror image of P in the plane through the three points.
  static CVector3D MirrorInPlane(const CVector3D& P, const CVector3D pts[3]);

  // P moved by a along the horizontal left normal of the direction A -> B,
  // height unchanged; P when A and B coincide in plan.
  static CVector3D OffsetHorizontal(const CVector3D& A, const CVector3D& B, const CVector3D& P, double a);

  // P moved by a along the unit normal of the slope that holds the direction
  // A -> B and its horizontal left normal (upward for a direction that is not
  // vertical); P when A and B coincide in plan.
  static CVector3D OffsetAlongSlopeNormal(const CVector3D& A, const CVector3D& B, const CVector3D& P,
                                          double a);
};

inline constexpr CVector3D kUnitX3D{1.0, 0.0, 0.0};
inline constexpr CVector3D kUnitY3D{0.0, 1.0, 0.0};
inline constexpr CVector3D kUnitZ3D{0.0, 0.0, 1.0};

constexpr CVector3D operator+(const CVector3D& a, const CVector3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr CVector3D operator-(const CVector3D& a, const CVector3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr CVector3D operator-(const CVector3D& a) { return {-a.x, -a.y, -a.z}; }
constexpr CVector3D operator*(double s, const CVector3D& v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr CVector3D operator*(const CVector3D& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

constexpr double Dot(const CVector3D& a, const CVector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr CVector3D Cross(const CVector3D& a, const CVector3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The quadrilateral of CVector3D::IsInQuadrilateral with its margin, made
// once for many points: Contains(P) is A.IsInQuadrilateral(B, C, D, P, m).
class CQuadrilateralTest {
 public:
  CQuadrilateralTest(const CVector3D& A, const CVector3D& B, const CVector3D& C, const CVector3D& D, double m);
  int Contains(const CVector3D& P) const;

 private:
  static constexpr int kTriangles = 5;
  CVector3D m_normal;
  CVector3D m_offset;  // the normal times the plane's distance from the origin
  CVector3D m_triangles[kTriangles][3];
};

// Closest points of the line through A1 and B1 and the line through A2 and
// B2: out[0] on the first, out[1] on the second. Returns 1 when they lie
// closer than sqrt(0.001) m (the lines meet), 2 otherwise, and 0, leaving out
// untouched, for parallel lines or a line whose two points coincide.
int GetClosestPointsOfLines(CVector3D out[2], const CVector3D& A1, const CVector3D& B1, const CVector3D& A2,
                            const CVector3D& B2);
// The same for the lines through A1 and A2 with the unit directions u1 and
// u2 (B1 - A1 and B2 - A2 normalized by CVector3D::Normalize): the same
// results, for a caller that has the directions already.
int GetClosestPointsOfLinesAlong(CVector3D out[2], const CVector3D& A1, const CVector3D& u1, const CVector3D& A2,
                                 const CVector3D& u2);

// Distance from P to the plane through the three points; 0 when they span no
// plane.
double GetDistanceToPlane(const CVector3D& P, const CVector3D pts[3]);

// Height at Q's plan position on the line through A and B, interpolated or
// extrapolated along its plan length; A's height when A and B coincide in
// plan. Q's own height is ignored.
double GetHeightOnLine(const CVector3D& A, const CVector3D& B, const CVector3D& Q);
