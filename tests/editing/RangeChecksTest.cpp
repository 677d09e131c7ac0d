// The range checks of the editors of objects on a ground line, and the
// length they measure against.

#include <gtest/gtest.h>

#include "editing/RangeChecks.h"

namespace {

constexpr int kStart = 1024;
constexpr int kEnd = 1040;
constexpr int kOffset = 1105;

const CString kOrder = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
const CString kBeyond = u"範囲が属する地表線範囲を超えています";

TEST(RangeChecks, FloorToMillimetre) {
  struct Case {
    double length;
    double floored;
  };
  const Case cases[] = {
      {99.9995, 99.999},
      {12.3456789, 12.345},
      {0.0, 0.0},
      {250.0, 250.0},
      // 1.001 × 1000 rounds to 1000.9999999999999: a plain floor loses the
      // millimetre although 1.001 itself is not beyond the line.
      {1.001, 1.001},
      {1.001 + 1.001, 2.002},
      // Just below 0.117, × 1000 rounds to 117 exactly: a plain floor would
      // end the range beyond the line, and its own end check would refuse it.
      {0.11699999999999999, 0.116},
  };
  for (const Case& c : cases) {
    const double floored = FloorToMillimetre(c.length);
    EXPECT_EQ(floored, c.floored) << c.length;
    EXPECT_LE(floored, c.length) << c.length;
    EXPECT_FALSE(CheckRangeOnLine(floored, c.length, kEnd)) << c.length;
  }
}

TEST(RangeChecks, TheEditedLinesLength) {
  CRoadTrafficNoise model;
  model.m_groundLines.resize(2);
  // 5 m in plan, then 12 m straight up.
  model.m_groundLines[1].m_polyline.m_points = {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}};
  CEditGroup<CGroundLine> group(EEditTarget::GroundLines);
  EXPECT_EQ(GetEditedLineLength(group, model), 0) << "no target";
  group.SetTarget({});
  group.m_nSelIndex = 1;
  EXPECT_EQ(GetEditedLineLength(group, model), 17);
  group.m_nSelIndex = 0;
  EXPECT_EQ(GetEditedLineLength(group, model), 0) << "a line without points";
  group.m_nSelIndex = 2;
  EXPECT_EQ(GetEditedLineLength(group, model), 0) << "no such line";
}

TEST(RangeChecks, StationRanges) {
  struct Case {
    double start, end, length;
    CInputCheckResult result;
  };
  const Case cases[] = {
      {0, 10, 10, std::nullopt},  // ends exactly at the line's end
      {0, 10.01, 10, std::nullopt},  // within the rounding of a summed length
      {0, 10.011, 10, CInputCheckFailure{kBeyond, kEnd}},
      {9.999, 10, 10, std::nullopt},
      {5, 5, 10, CInputCheckFailure{kOrder, kEnd}},
      {6, 5, 10, CInputCheckFailure{kOrder, kEnd}},
      {6, 5, 1, CInputCheckFailure{kOrder, kEnd}},  // the order is checked first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.length);
    EXPECT_EQ(CheckStationRange(c.start, c.end, c.length, kEnd), c.result);
  }
  EXPECT_EQ(CheckRangeOrder(3, 2, kStart), (CInputCheckFailure{kOrder, kStart}));
  EXPECT_EQ(CheckRangeOnLine(20, 10, 1114), (CInputCheckFailure{kBeyond, 1114}));
}

TEST(RangeChecks, OffsetsWithinTheRoad) {
  struct Case {
    double offset, width;
    const char16_t* message;  // null: accepted
  };
  const Case cases[] = {
      {1.75, 3.5, nullptr},
      {-1.75, 3.5, nullptr},
      {0, 3, nullptr},
      {1.76, 3.5, u"道幅範囲内でありません\n-1.75から1.75の範囲内の数値にしてください"},
      {-1.76, 3.5, u"道幅範囲内でありません\n-1.75から1.75の範囲内の数値にしてください"},
      {5.000001, 10, u"道幅範囲内でありません\n-5から5の範囲内の数値にしてください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " in " << c.width);
    const CInputCheckResult result = CheckOffsetInRoad(c.offset, c.width, kOffset);
    if (c.message == nullptr) {
      EXPECT_FALSE(result);
    } else {
      EXPECT_EQ(result, (CInputCheckFailure{c.message, kOffset}));
    }
  }
}

}  // namespace
