#pragma once
// A point or vector in plan (metres), and the plan-geometry operations on it.
// Left of a direction is the side reached by turning it a quarter turn
// counter-clockwise. Equality tests on coordinates are exact.

#include <cmath>
#include <vector>

class CArchive;

class CVertex2D {
 public:
  double x = 0.0;
  double y = 0.0;

  constexpr CVertex2D() = default;
  constexpr CVertex2D(double dx, double dy) : x(dx), y(dy) {}

  constexpr bool operator==(const CVertex2D&) const = default;

  // Archive form: x, then y, as little-endian doubles (16 bytes).
  void Serialize(CArchive& ar);

  double GetLength() const { return std::sqrt(x * x + y * y); }

  // Scales this to unit length and returns the former length; a zero vector
  // stays zero and returns 0.
  double Normalize();

  // Counter-clockwise angle from the x axis, in [0, 2 pi); 0 for a zero vector.
  double GetDirectionAngle() const;

  // Angle between this and v, in [0, pi]; 0 when either has zero length.
  double AngleBetween(const CVertex2D& v) const;

  // Distance from this point to the segment A-B; nearest receives the point of
  // the segment closest to it (A when A and B coincide).
  double GetDistanceToSegment(const CVertex2D& A, const CVertex2D& B, CVertex2D& nearest) const;

  // 0 when P lies strictly inside the triangle (this, T1, T2), in either
  // orientation; 1 otherwise, also on an edge or a corner and for every point
  // of a degenerate triangle.
  int IsOutsideTriangle(const CVertex2D& T1, const CVertex2D& T2, const CVertex2D& P) const;

  // 1 when the segments this-A and B-C cross properly (each has its ends
  // strictly on both sides of the other's line); touching and collinear
  // overlap give 0.
  int SegmentsCross(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C) const;

  // Where Q lies along the segment from this to E: 2 behind this, 1 within
  // the length (both ends included), 0 beyond E.
  int GetPositionOnSegment(const CVertex2D& E, const CVertex2D& Q) const;

  // Intersection of the segments this-A and B-C, ends included; out is written
  // only when the result is 1. Parallel or degenerate segments give 0.
  int IntersectSegments(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, CVertex2D& out) const;

  // Intersection of the lines through this and A and through B and C; out is
  // written only when the result is 1. Parallel lines give 0.
  int IntersectLines(const CVertex2D& A, const CVertex2D& B, const CVertex2D& C, CVertex2D& out) const;

  // 1 when the segment this-B runs through the interior of the convex
  // polygon, with polygon area on both of its sides within 10 m of its
  // middle; 0 along the boundary, outside, or for a segment of zero length.
  int IsSegmentInPolygon(const CVertex2D& B, const std::vector<CVertex2D>& polygon) const;

  // Common part of the collinear segments this-E and B-C. B and C are swapped
  // in place when B-C runs against this-E. Returns 1 with the overlap in
  // out1-out2 (equal when the segments share only an end), or 0 leaving the
  // outputs untouched.
  int GetCollinearOverlap(const CVertex2D& E, CVertex2D& B, CVertex2D& C, CVertex2D& out1,
                          CVertex2D& out2) const;

  // Mirror image of P in the line through A and B. When A and B coincide the
  // line shrinks to the point A and P is mirrored through that point.
  static CVertex2D MirrorInLine(const CVertex2D& P, const CVertex2D& A, const CVertex2D& B);
};

inline constexpr CVertex2D kUnitX2D{1.0, 0.0};
inline constexpr CVertex2D kUnitY2D{0.0, 1.0};

constexpr CVertex2D operator+(const CVertex2D& a, const CVertex2D& b) { return {a.x + b.x, a.y + b.y}; }
constexpr CVertex2D operator-(const CVertex2D& a, const CVertex2D& b) { return {a.x - b.x, a.y - b.y}; }
constexpr CVertex2D operator-(const CVertex2D& a) { return {-a.x, -a.y}; }
constexpr CVertex2D operator*(double s, const CVertex2D& v) { return {s * v.x, s * v.y}; }
constexpr CVertex2D operator*(const CVertex2D& v, double s) { return {v.x * s, v.y * s}; }

constexpr double Dot(const CVertex2D& a, const CVertex2D& b) { return a.x * b.x + a.y * b.y; }
// z component of the cross product; positive when b lies left of a.
constexpr double Cross(const CVertex2D& a, const CVertex2D& b) { return a.x * b.y - a.y * b.x; }
