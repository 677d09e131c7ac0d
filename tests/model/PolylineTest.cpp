#include "model/Polyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "GeometryTestUtil.h"
#include "platform/core/Archive.h"

namespace {

using geometry_test::Near;

CPolyline Line(std::vector<CVector3D> points) {
  CPolyline p;
  p.m_points = std::move(points);
  return p;
}

const CPolyline kStraight = Line({{0, 0, 0}, {100, 0, 0}});
const CPolyline kBent = Line({{0, 0, 0}, {20, 0, 0}, {100, 0, 0}});
const CPolyline kCorner = Line({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
// A ramp up and down: each segment is 50 m long in space, 30 m in plan.
const CPolyline kRidge = Line({{0, 0, 0}, {30, 0, 40}, {60, 0, 0}});
const CPolyline kSinglePoint = Line({{5, 5, 5}});

TEST(Polyline, LengthIsThreeDimensional) {
  EXPECT_DOUBLE_EQ(kRidge.GetLength(), 100);
  EXPECT_DOUBLE_EQ(Line({{1, 2, 3}}).GetLength(), 0);
  EXPECT_DOUBLE_EQ(CPolyline().GetLength(), 0);
}

TEST(Polyline, SegmentAtStation) {
  struct Case {
    double x;
    int result;
    CVector3D a, b;
  } const cases[] = {
      {0, 1, {0, 0, 0}, {20, 0, 0}},     {20, 1, {0, 0, 0}, {20, 0, 0}},
      {20.001, 1, {20, 0, 0}, {100, 0, 0}}, {100, 1, {20, 0, 0}, {100, 0, 0}},
      {100.001, 0, {7, 7, 7}, {7, 7, 7}}, {-0.001, 0, {7, 7, 7}, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    CVector3D a{7, 7, 7}, b{7, 7, 7};
    EXPECT_EQ(kBent.GetSegmentAt(c.x, a, b), c.result);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
  CVector3D a, b;
  EXPECT_EQ(Line({{1, 1, 1}}).GetSegmentAt(0, a, b), 0);
}

TEST(Polyline, PointAtStation) {
  struct Case {
    const CPolyline* line;
    double a, b, c;
    CVector3D expected;
  } const cases[] = {
      // At or before the start the first point itself, without offsets.
      {&kStraight, 0, 3.5, 1, {0, 0, 0}},
      {&kStraight, -5, 0, 0, {0, 0, 0}},
      {&kStraight, 50, 3.5, 1, {50, 3.5, 1}},
      {&kStraight, 50, -2, 0, {50, -2, 0}},
      // Beyond the end the last point, with the offsets.
      {&kStraight, 120, 3.5, 1, {100, 3.5, 1}},
      {&kStraight, 120, 0, 2, {100, 0, 2}},
      {&kCorner, 15, 1, 0, {9, 5, 0}},
      {&kRidge, 25, 0, 0, {15, 0, 20}},
      // At the ridge the lateral offset must survive the height offset.
      {&kRidge, 50, 2, 1, {30, 2, 41}},
      {&kRidge, 75, -1, 0.5, {45, -1, 20.5}},
      {&kSinglePoint, 3, 1, 1, {5, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
    EXPECT_TRUE(Near(c.line->GetPointAt(c.a, c.b, c.c), c.expected));
  }
}

TEST(Polyline, PointAtStationKeepsTheOffsetAtVerticesAndBeyondTheEnd) {
  // The lateral offset is taken along the segment that carries the station:
  // the first whose cumulative end reaches it, the last one beyond the end.
  // Turning line: the last segment runs (10, -80) over 80.6225774829855 m,
  // its left normal is (80, 10) / 80.6225774829855 = (0.9922779, 0.1240347).
  const CPolyline turning = Line({{0, 0, 0}, {100, 0, 0}, {110, -80, 0}});
  const double length = 100 + std::sqrt(6500.0);
  const CVector3D endOffset{110 + 3.5 * 80 / std::sqrt(6500.0), -80 + 3.5 * 10 / std::sqrt(6500.0), 0};
  // Sloped and turning: 50 m up the first segment (30 in plan, 40 up), then
  // 50 m along (0, 40, 30); left normals (0, 1) and (-1, 0).
  const CPolyline climbing = Line({{0, 0, 0}, {30, 0, 40}, {30, 40, 70}});
  struct Case {
    const CPolyline* line;
    double a, b, c;
    CVector3D expected;
  } const cases[] = {
      {&turning, length, 3.5, 0, endOffset},
      {&turning, length + 10, 3.5, 0, endOffset},
      {&turning, length, -3.5, 1, {2 * 110 - endOffset.x, 2 * -80 - endOffset.y, 1}},
      // At the inner vertex the segment that ends there carries the offset.
      {&turning, 100, 3.5, 0, {100, 3.5, 0}},
      {&climbing, 50, 2, 1, {30, 2, 41}},
      {&climbing, 75, -1, 0, {31, 20, 55}},
      {&climbing, 100, 2, 0, {28, 40, 70}},
      {&climbing, 110, 2, 0.5, {28, 40, 70.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
    EXPECT_TRUE(Near(c.line->GetPointAt(c.a, c.b, c.c), c.expected));
  }
  // Every station along both lines keeps its offset: 3.5 m from the centre
  // point in plan.
  for (const CPolyline* line : {&turning, &climbing})
    for (double a = 0.25; a <= line->GetLength() + 5; a += 0.25) {
      const CVector3D centre = line->GetPointAt(a, 0, 0);
      const CVector3D moved = line->GetPointAt(a, 3.5, 0);
      EXPECT_NEAR(std::hypot(moved.x - centre.x, moved.y - centre.y), 3.5, 1e-9) << a;
    }
}

TEST(Polyline, SubPolyline) {
  struct Case {
    double a, b;
    std::vector<CVector3D> expected;
  } const cases[] = {
      {30, 10, {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}},
      {20, 30, {{20, 0, 0}, {30, 0, 0}}},
      {150, 200, {}},
      {5, 15, {{5, 0, 0}, {15, 0, 0}}},
      {10, 150, {{10, 0, 0}, {20, 0, 0}, {100, 0, 0}}},
      {0, 100, {{0, 0, 0}, {20, 0, 0}, {100, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " to " << c.b);
    const CPolyline sub = kBent.GetSubPolyline(c.a, c.b);
    ASSERT_EQ(sub.m_points.size(), c.expected.size());
    for (size_t i = 0; i < sub.m_points.size(); ++i) EXPECT_TRUE(Near(sub.m_points[i], c.expected[i]));
  }
}

TEST(Polyline, OffsetPolyline) {
  struct Case {
    CPolyline line;
    double a, b;
    std::vector<CVector3D> expected;
  } const cases[] = {
      {kCorner, 1, 0, {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}}},
      {kCorner, -1, 0, {{0, -1, 0}, {11, -1, 0}, {11, 10, 0}}},
      {kCorner, 0, 2, {{0, 0, 2}, {10, 0, 2}, {10, 10, 2}}},
      // Collinear segments: the middle vertex moves with the offset.
      {kBent, 2, 1, {{0, 2, 1}, {20, 2, 1}, {100, 2, 1}}},
      {Line({{3, 3, 3}}), 5, 0, {{3, 3, 3}}},
      // Segments that both slope and turn: (0,1,0)-(10,1,5) and (9,0,5)-(9,10,10)
      // do not meet; the inner vertex is the point of the second line
      // nearest to the first: (9, 10s, 5 + 5s) with s = 1/15 (the first
      // line's nearest point would be (9.333, 1, 4.667)).
      {Line({{0, 0, 0}, {10, 0, 5}, {10, 10, 10}}), 1, 0, {{0, 1, 0}, {9, 2.0 / 3, 5 + 1.0 / 3}, {9, 10, 10}}},
      {Line({{0, 0, 0}, {10, 0, 5}, {10, 10, 10}}), 1, 2, {{0, 1, 2}, {9, 2.0 / 3, 7 + 1.0 / 3}, {9, 10, 12}}},
  };
  for (const Case& c : cases) {
    const CPolyline off = c.line.GetOffsetPolyline(c.a, c.b);
    ASSERT_EQ(off.m_points.size(), c.expected.size());
    for (size_t i = 0; i < off.m_points.size(); ++i) EXPECT_TRUE(Near(off.m_points[i], c.expected[i])) << i;
  }
}

TEST(Polyline, SimplifiedLeavesOutThePointsWithinOneCentimetre) {
  struct Case {
    const char* what;
    CPolyline line;
    std::vector<CVector3D> expected;
  } const cases[] = {
      {"a straight run", kBent, {{0, 0, 0}, {100, 0, 0}}},
      {"a corner", kCorner, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
      {"runs on both sides of a corner",
       Line({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}, {10, 3, 0}, {10, 6, 0}, {10, 10, 0}}),
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
      {"a rise is a bend", kRidge, {{0, 0, 0}, {30, 0, 40}, {60, 0, 0}}},
      {"a point 9 mm off the run", Line({{0, 0, 0}, {10, 0.009, 0}, {20, 0, 0}}), {{0, 0, 0}, {20, 0, 0}}},
      {"a point 9 mm above the run", Line({{0, 0, 0}, {10, 0, 0.009}, {20, 0, 0}}), {{0, 0, 0}, {20, 0, 0}}},
      {"a point 11 mm off the run", Line({{0, 0, 0}, {10, 0.011, 0}, {20, 0, 0}}),
       {{0, 0, 0}, {10, 0.011, 0}, {20, 0, 0}}},
      {"turning back", Line({{0, 0, 0}, {10, 0, 0}, {5, 0, 0}}), {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}}},
      {"a repeated point", Line({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}), {{0, 0, 0}, {10, 0, 0}}},
      {"two points", Line({{0, 0, 0}, {0, 0, 0}}), {{0, 0, 0}, {0, 0, 0}}},
      {"a single point", kSinglePoint, {{5, 5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::size_t> kept;
    const CPolyline reduced = c.line.Simplified(&kept);
    ASSERT_EQ(reduced.m_points.size(), c.expected.size());
    ASSERT_EQ(kept.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(reduced.m_points[i], c.expected[i]) << i;
      EXPECT_EQ(c.line.m_points[kept[i]], c.expected[i]) << i;
    }
  }
  // Moved to the inside of a bend, a run digitised with many points gives
  // the corner of the line stored with its ends.
  std::vector<CVector3D> many;
  for (int i = 0; i <= 40; ++i) many.push_back({0.25 * i, 0, 0});
  for (int i = 1; i <= 40; ++i) many.push_back({10, 0.25 * i, 0});
  const CPolyline inside = Line(many).Simplified().GetOffsetPolyline(3, 0);
  ASSERT_EQ(inside.m_points.size(), 3u);
  EXPECT_TRUE(Near(inside.m_points[1], {7, 3, 0}));
}

// The distance in space from p to the polyline.
double DistanceToPolyline(const CVector3D& p, const CPolyline& line) {
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < line.m_points.size(); ++i) {
    const CVector3D& a = line.m_points[i];
    const CVector3D ab = line.m_points[i + 1] - a;
    const double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
    nearest = std::min(nearest, (p - (a + t * ab)).GetLength());
  }
  return nearest;
}

TEST(Polyline, SimplifiedFollowsTheLineAsDrawnWithinOneCentimetre) {
  // An arc of radius R drawn with points `spacing` apart: a chord of length
  // c leaves the arc by c^2 / 8R, so at 1 cm the longest chord is
  // sqrt(0.08 R), 2.83 m at R = 100 m; a circle 628 m round needs 222 such
  // chords at least, and the halving of Douglas-Peucker takes no more than
  // twice that.
  auto circle = [](double spacing) {
    std::vector<CVector3D> points;
    const int n = static_cast<int>(std::lround(2 * std::numbers::pi * 100 / spacing));
    for (int i = 0; i <= n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      points.push_back({100 * std::cos(a), 100 * std::sin(a), 0});
    }
    return Line(points);
  };
  // A straight line 100 m long whose inner points, 0.5 m apart, stray up to
  // 9 mm off it, across and up; a zigzag of 2 cm across, 1 m apart.
  std::vector<CVector3D> noisy, zigzag;
  for (int i = 0; i <= 200; ++i) {
    const double across = i % 200 == 0 ? 0.0 : 0.009 * std::sin(1.7 * i);
    noisy.push_back({0.5 * i, across * std::cos(2.3 * i), across * std::sin(2.3 * i)});
  }
  for (int i = 0; i <= 100; ++i) zigzag.push_back({1.0 * i, i % 2 == 0 ? 0.0 : 0.02, 0});
  struct Case {
    const char* what;
    CPolyline line;
    size_t fewest, most;  // points kept
  } const cases[] = {
      {"a straight line with noise under 1 cm", Line(noisy), 2, 2},
      {"a circle drawn every 0.2 m", circle(0.2), 223, 445},
      {"a circle drawn every 2 m, no point of which may go", circle(2), 315, 315},
      {"a zigzag of 2 cm", Line(zigzag), 101, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CPolyline reduced = c.line.Simplified();
    EXPECT_GE(reduced.m_points.size(), c.fewest);
    EXPECT_LE(reduced.m_points.size(), c.most);
    EXPECT_EQ(reduced.m_points.front(), c.line.m_points.front());
    EXPECT_EQ(reduced.m_points.back(), c.line.m_points.back());
    for (const CVector3D& p : c.line.m_points) EXPECT_LE(DistanceToPolyline(p, reduced), kSimplifyTolerance);
  }
}

TEST(Polyline, StationOfAPoint) {
  struct Case {
    CVector3D q;
    double station;
  } const cases[] = {
      {{10, 5, 3}, 15},    // beside the middle of the second segment
      {{5, -3, 0}, 5},     // beside the first
      {{12, 12, 0}, 20},   // beyond the last vertex
      {{-4, -1, 0}, 0},    // before the first vertex
      {{11, -1, 0}, 10},   // outside the corner: nearest to the vertex
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(kCorner.GetStationOf(c.q), c.station)) << c.station;
  EXPECT_EQ(Line({{1, 1, 1}}).GetStationOf({5, 5, 5}), 0);
}

TEST(Polyline, StationInPlanIsShorterOnASlope) {
  EXPECT_TRUE(Near(kRidge.GetStationOf2D({30, 0}), 30));
  EXPECT_TRUE(Near(kRidge.GetStationOf({30, 0, 40}), 50));
  EXPECT_TRUE(Near(kRidge.GetStationOf2D({45, 3}), 45));
  EXPECT_TRUE(Near(kRidge.GetStationOf2D({70, 0}), 60));
  EXPECT_TRUE(Near(kRidge.GetStationOf2D({-5, 0}), 0));
  EXPECT_EQ(Line({{1, 1, 1}}).GetStationOf2D({5, 5}), 0);
}

TEST(Polyline, NearestSegment) {
  CVector3D s0{7, 7, 7}, s1{7, 7, 7};
  EXPECT_EQ(kCorner.GetNearestSegment({8, 4, 0}, s0, s1), 1);  // 2 m from the second, 4 m from the first
  EXPECT_EQ(s0, CVector3D(10, 0, 0));
  EXPECT_EQ(s1, CVector3D(10, 10, 0));
  // A point whose feet fall off every segment: outputs untouched.
  s0 = s1 = {7, 7, 7};
  EXPECT_EQ(kCorner.GetNearestSegment({11, -1, 0}, s0, s1), 0);
  EXPECT_EQ(s0, CVector3D(7, 7, 7));
  EXPECT_EQ(Line({{1, 1, 1}}).GetNearestSegment({1, 1, 1}, s0, s1), 0);
}

TEST(Polyline, TheFirstSegmentWinsTies) {
  // (5, 5) lies 5 m from both legs of the corner: feet (5, 0) at station 5
  // and (10, 5) at station 15.
  const CVector3D q{5, 5, 0};
  EXPECT_DOUBLE_EQ(kCorner.GetStationOf(q), 5);
  EXPECT_DOUBLE_EQ(kCorner.GetStationOf2D({5, 5}), 5);
  CVector3D s0, s1, nearest;
  ASSERT_EQ(kCorner.GetNearestSegment(q, s0, s1), 1);
  EXPECT_EQ(s0, CVector3D(0, 0, 0));
  EXPECT_EQ(s1, CVector3D(10, 0, 0));
  ASSERT_EQ(kCorner.GetNearestPoint2D(q, 0, s0, s1, nearest), 1);
  EXPECT_EQ(s0, CVector3D(0, 0, 0));
  EXPECT_TRUE(Near(nearest, {5, 0, 0}));
}

TEST(Polyline, NearestPointInPlanOnAnOffsetLine) {
  const CPolyline ramp = Line({{0, 0, 0}, {10, 0, 10}});
  CVector3D s0, s1, nearest;
  EXPECT_EQ(ramp.GetNearestPoint2D({4, 5, 99}, 2, s0, s1, nearest), 1);
  EXPECT_TRUE(Near(s0, {0, 2, 0}));
  EXPECT_TRUE(Near(s1, {10, 2, 10}));
  EXPECT_TRUE(Near(nearest, {4, 2, 4}));  // height interpolated along the segment
  // Beyond the end the foot is clamped to the moved end.
  EXPECT_EQ(ramp.GetNearestPoint2D({15, 0, 0}, 0, s0, s1, nearest), 1);
  EXPECT_TRUE(Near(nearest, {10, 0, 10}));
  EXPECT_EQ(ramp.GetNearestPoint2D({-3, 0, 0}, 0, s0, s1, nearest), 1);
  EXPECT_TRUE(Near(nearest, {0, 0, 0}));
  // Nearest of two segments.
  EXPECT_EQ(kCorner.GetNearestPoint2D({9, 6, 0}, 0, s0, s1, nearest), 1);
  EXPECT_TRUE(Near(nearest, {10, 6, 0}));
  EXPECT_EQ(Line({{1, 1, 1}}).GetNearestPoint2D({1, 1, 1}, 0, s0, s1, nearest), 0);
}

TEST(Polyline, ArchiveForm) {
  CArchive out;
  CPolyline(kRidge).Serialize(out);
  EXPECT_EQ(out.GetBuffer().size(), 4u + 3u * 24u);
  CArchive in(out.TakeBuffer());
  CPolyline loaded = Line({{9, 9, 9}});
  loaded.Serialize(in);
  EXPECT_EQ(loaded, kRidge);

  CArchive empty;
  CPolyline().Serialize(empty);
  EXPECT_EQ(empty.GetBuffer(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(Range, Subtract) {
  using Intervals = std::vector<std::pair<double, double>>;
  struct Case {
    Intervals self, other, expected;
  } const cases[] = {
      {{{0, 100}}, {{10, 20}, {50, 60}}, {{0, 10}, {20, 50}, {60, 100}}},
      // The split-off tail is completed last: the result is not sorted.
      {{{0, 100}}, {{50, 60}, {10, 20}}, {{0, 10}, {60, 100}, {20, 50}}},
      {{{0, 100}}, {{0, 100}}, {}},
      {{{0, 100}}, {{100, 120}}, {{0, 100}}},
      {{{0, 100}}, {{-10, 30}}, {{30, 100}}},
      {{{0, 100}}, {{70, 130}}, {{0, 70}}},
      {{{0, 10}, {20, 30}}, {{5, 25}}, {{0, 5}, {25, 30}}},
      {{{0, 100}}, {}, {{0, 100}}},
      {{}, {{0, 1}}, {}},
  };
  for (const Case& c : cases) {
    CRange r;
    r.m_intervals = c.self;
    CRange o;
    o.m_intervals = c.other;
    r.Subtract(o);
    EXPECT_EQ(r.m_intervals, c.expected);
  }
}

TEST(Range, ArchiveForm) {
  CRange r;
  r.m_intervals = {{0, 1.5}, {2, 3}};
  CArchive out;
  r.Serialize(out);
  EXPECT_EQ(out.GetBuffer().size(), 4u + 2u * 16u);
  CArchive in(out.TakeBuffer());
  CRange loaded;
  loaded.m_intervals = {{9, 9}};
  loaded.Serialize(in);
  EXPECT_EQ(loaded, r);
}

}  // namespace
