// The model container: whole-model store and load, copies with the job part,
// the lane being computed, and the building's inside test.

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "model/Building.h"
#include "model/RoadTrafficNoise.h"
#include "support/ArchiveTestUtil.h"
#include "support/RecordingJobSink.h"
#include "support/ScriptedUiPort.h"
#include "support/SceneBuilder.h"

namespace {

using archive_test::Bytes;
using archive_test::LoadInto;
using archive_test::Store;

TEST(Model, RichModelStoresAndLoadsByteForByte) {
  const Bytes stored = Store(MakeRichModel());
  CRoadTrafficNoise loaded;
  ASSERT_EQ(LoadInto(loaded, stored), 0u);
  EXPECT_EQ(Store(loaded), stored);

  // The texts that need the archive's care come back unchanged.
  ASSERT_EQ(loaded.m_groundLines.size(), 2u);
  EXPECT_EQ(loaded.m_groundLines[0].m_strMemo, RichGroundLineMemo());
  ASSERT_EQ(loaded.m_buildings.size(), 2u);
  EXPECT_EQ(loaded.m_buildings[0].m_strMemo, RichBuildingMemo());
  EXPECT_EQ(loaded.m_buildings[0].m_strMemo.size(), 300u);
  EXPECT_EQ(loaded.m_groundLines[0].m_roads[0].m_lanes[0].m_sections[1].m_strMemo.back(), char16_t(0xDC00));
}

TEST(Model, LoadingReplacesEveryVectorAndField) {
  const Bytes rich = Store(MakeRichModel());
  const Bytes plain = Store(CRoadTrafficNoise{});

  // Over a model that already holds the same scene: nothing is appended.
  CRoadTrafficNoise target = MakeRichModel();
  LoadInto(target, rich);
  EXPECT_EQ(Store(target), rich);

  // A new model's file read over the rich scene leaves a new model.
  LoadInto(target, plain);
  EXPECT_EQ(Store(target), plain);
  EXPECT_TRUE(target.m_groundLines.empty());
  EXPECT_TRUE(target.m_calcInfo.m_points.empty());
  EXPECT_TRUE(target.m_calcInfo.m_gridPoints.empty());
}

TEST(Model, CopyTakesTheJobPartAndIsDeep) {
  RecordingJobSink sink;
  ScriptedUiPort ui;
  CRoadTrafficNoise m = MakeRichModel();
  m.m_pSink = &sink;
  m.m_pUi = &ui;
  m.m_nStatus = static_cast<std::int16_t>(ELongJobStatus::Running);
  m.RequestCancel();
  m.SetMessageOnce(u"中止");

  CRoadTrafficNoise constructed(m);
  CRoadTrafficNoise assigned;
  assigned.m_pSink = &sink;
  assigned = m;
  for (const CRoadTrafficNoise* copy : {&constructed, &assigned}) {
    EXPECT_TRUE(copy->IsCancelRequested());
    // The window the original reports to is not the copy's.
    EXPECT_EQ(copy->m_pSink, nullptr);
    EXPECT_EQ(copy->m_pUi, nullptr);
    EXPECT_EQ(copy->m_nStatus, static_cast<std::int16_t>(ELongJobStatus::Running));
    EXPECT_EQ(copy->m_bMessageSet, 1);
    EXPECT_EQ(copy->m_strMessage, u"中止");
    EXPECT_EQ(Store(*copy), Store(m));
  }

  // The copy owns its records.
  constructed.m_groundLines[0].m_roads[0].m_lanes[0].m_sections[0].m_dSpeedEnd = 99;
  constructed.m_calcInfo.m_points[0].m_strName = u"変更";
  EXPECT_NE(Store(constructed), Store(m));
  EXPECT_EQ(Store(m), Store(MakeRichModel()));

  // Replacing a model by a fresh one clears the scene and the job part.
  assigned = CRoadTrafficNoise{};
  EXPECT_FALSE(assigned.IsCancelRequested());
  EXPECT_EQ(assigned.m_pSink, nullptr);
  EXPECT_EQ(Store(assigned), Store(CRoadTrafficNoise{}));

  // A move takes the scene over.
  CRoadTrafficNoise moved(std::move(constructed));
  EXPECT_TRUE(moved.IsCancelRequested());
  EXPECT_EQ(moved.m_calcInfo.m_points[0].m_strName, u"変更");
}

TEST(Model, CurrentLane) {
  CRoadTrafficNoise m;
  CPredictivePoint point;
  m.m_groundLines.resize(2);
  m.m_groundLines[0].m_roads.resize(2);
  m.m_groundLines[0].m_roads[0].m_lanes.resize(2);
  m.m_groundLines[0].m_roads[1].m_lanes.resize(1);
  m.m_groundLines[0].m_roads[1].m_bridges.resize(2);
  m.m_groundLines[0].m_roads[1].m_bridges[1].m_virtualLanes.resize(3);
  m.m_groundLines[1].m_roads.resize(1);
  m.m_groundLines[1].m_roads[0].m_lanes.resize(1);

  auto& roads0 = m.m_groundLines[0].m_roads;
  struct Case {
    int groundLine, road, bridge, lane;
    const CTrafficLane* expected;
  };
  const Case cases[] = {
      {0, 0, -1, 1, &roads0[0].m_lanes[1]},
      {0, 1, -1, 0, &roads0[1].m_lanes[0]},
      {0, 1, 1, 2, &roads0[1].m_bridges[1].m_virtualLanes[2]},
      {0, 1, -5, 0, &roads0[1].m_lanes[0]},  // any negative bridge index means an ordinary lane
      {1, 0, -1, 0, &m.m_groundLines[1].m_roads[0].m_lanes[0]},
  };
  for (const Case& c : cases) {
    point.m_nCurGroundLine = c.groundLine;
    point.m_nCurRoad = c.road;
    point.m_nCurBridge = c.bridge;
    point.m_nCurLane = c.lane;
    EXPECT_EQ(&m.GetCurrentLane(point), c.expected) << c.groundLine << " " << c.road << " " << c.bridge << " " << c.lane;
  }

  // Indices that name no lane (a new model's -1 among them) are refused
  // instead of reaching outside the vectors.
  const Case missing[] = {
      {-1, -1, -1, -1, nullptr}, {0, 0, -1, 2, nullptr}, {0, 1, 0, 0, nullptr},
      {0, 2, -1, 0, nullptr},    {2, 0, -1, 0, nullptr},
  };
  for (const Case& c : missing) {
    point.m_nCurGroundLine = c.groundLine;
    point.m_nCurRoad = c.road;
    point.m_nCurBridge = c.bridge;
    point.m_nCurLane = c.lane;
    EXPECT_THROW(m.GetCurrentLane(point), std::out_of_range) << c.groundLine << " " << c.road << " " << c.bridge;
  }
}

CBuilding Footprint(CVertex2D c0, CVertex2D c1, CVertex2D c2, CVertex2D c3) {
  CBuilding b;
  b.m_corners[0] = c0;
  b.m_corners[1] = c1;
  b.m_corners[2] = c2;
  b.m_corners[3] = c3;
  return b;
}

TEST(Building, PointStrictlyInside) {
  const CBuilding square = Footprint({0, 0}, {10, 0}, {10, 10}, {0, 10});
  const CBuilding clockwise = Footprint({0, 0}, {0, 10}, {10, 10}, {10, 0});
  // Edge A from (100, 30) to (110, 40), the opposite edge 8 * sqrt(2) to its left.
  const CBuilding rotated = Footprint({100, 30}, {110, 40}, {102, 48}, {92, 38});
  struct Case {
    const CBuilding* building;
    CVertex2D p;
    int inside;
  };
  const Case cases[] = {
      // The diagonal C0-C2, which the two halves of the footprint share,
      // is inside away from its ends.
      {&square, {5, 5}, 1},
      {&square, {0.5, 0.5}, 1},
      {&square, {9.5, 9.5}, 1},
      {&square, {2, 7}, 1},
      {&square, {8, 1}, 1},
      {&square, {5, 9.9999}, 1},
      // Edges and corners are not inside.
      {&square, {5, 0}, 0},
      {&square, {10, 5}, 0},
      {&square, {0, 3}, 0},
      {&square, {5, 10}, 0},
      {&square, {0, 0}, 0},
      {&square, {10, 10}, 0},
      {&square, {10, 0}, 0},
      {&square, {5, 10.0001}, 0},
      {&square, {-1, 5}, 0},
      {&square, {11, 11}, 0},
      {&clockwise, {5, 5}, 1},
      {&clockwise, {1, 9}, 1},
      {&clockwise, {0, 5}, 0},
      {&clockwise, {10, 10}, 0},
      {&rotated, {101, 39}, 1},
      {&rotated, {101, 31.5}, 1},
      {&rotated, {105, 35}, 0},
      {&rotated, {100, 30}, 0},
      {&rotated, {100, 29}, 0},
      {&rotated, {111, 41}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.building->IsPointInside(c.p), c.inside) << "(" << c.p.x << ", " << c.p.y << ")";

  // A footprint of no area has no inside.
  const CBuilding flat = Footprint({0, 0}, {10, 0}, {10, 0}, {0, 0});
  EXPECT_EQ(flat.IsPointInside({5, 0}), 0);
  EXPECT_EQ(CBuilding{}.IsPointInside({0, 0}), 0);
}

}  // namespace
