// The example scene: the committed file is the scene the code builds, the
// scene is what it says it is, and its breakdown begins as the program
// writes it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeSourceLevels.h"
#include "docfile/DocumentFile.h"
#include "examples/ExampleScene.h"
#include "model/Enums.h"
#include "platform/core/FileIO.h"
#include "support/Cp932Text.h"
#include "support/RecordingJobSink.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

namespace {

TEST(Example, CommittedFilesAreTheSceneAndPlanOfTheCode) {
  TestTempDir dir("example");
  std::vector<CViewRecord> views{MakeExampleViewRecord()};
  CRoadTrafficNoise model = MakeExampleScene();
  WriteDocumentFile(dir / "example.krd", views, model);
  const std::filesystem::path committed = KERODIN_EXAMPLE_FILE;
  EXPECT_TRUE(ReadWholeFile(dir / "example.krd") == ReadWholeFile(committed))
      << "examples/example.krd is stale: rewrite it with make-example examples/example.krd";
  EXPECT_TRUE(MakeExamplePlanImage() == ReadWholeFile(committed.parent_path() / kExamplePlanFileName))
      << "examples/example-plan.bmp is stale: rewrite it with make-example examples/example.krd";
}

TEST(Example, TheWindowShowsTheWholePlan) {
  // The plan's corners are the scene's corners (x -150 ... 150, y 70 ...
  // -70), and the window holds the whole plan.
  const CViewRecord record = MakeExampleViewRecord();
  const CKerodinViewData& view = record.m_viewData;
  const std::vector<std::uint8_t> bmp = MakeExamplePlanImage();
  ASSERT_GE(bmp.size(), 54u);
  auto le32 = [&bmp](std::size_t at) {
    return static_cast<int>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
  };
  EXPECT_EQ(le32(18), static_cast<int>(view.m_imageWidth));
  EXPECT_EQ(le32(22), static_cast<int>(view.m_imageHeight));
  EXPECT_EQ(bmp.size(), 54u + static_cast<std::size_t>(le32(22)) * ((3 * le32(18) + 3) / 4 * 4));
  const CVertex2D northWest = view.m_worldToImage.LogicalToDevice(-150, 70, 0);
  const CVertex2D southEast = view.m_worldToImage.LogicalToDevice(150, -70, 0);
  EXPECT_DOUBLE_EQ(northWest.x, 0);
  EXPECT_DOUBLE_EQ(northWest.y, 0);
  EXPECT_DOUBLE_EQ(southEast.x, view.m_imageWidth);
  EXPECT_DOUBLE_EQ(southEast.y, view.m_imageHeight);
  const CVertex2D corner = view.m_imageToScreen.LogicalToDevice(view.m_imageWidth, view.m_imageHeight, 0);
  EXPECT_LE(corner.x, record.m_viewInfo.m_nRight - record.m_viewInfo.m_nLeft);
  EXPECT_LE(corner.y, record.m_viewInfo.m_nBottom - record.m_viewInfo.m_nTop);
}

TEST(Example, ARoadThroughHousesWithAGrid) {
  const CRoadTrafficNoise model = MakeExampleScene();
  ASSERT_EQ(model.m_groundLines.size(), 2u);
  const auto& roads = model.m_groundLines[0].m_roads;
  ASSERT_EQ(roads.size(), 1u);
  ASSERT_EQ(roads[0].m_lanes.size(), 2u);
  EXPECT_NE(roads[0].m_lanes[0].m_nDirection, roads[0].m_lanes[1].m_nDirection);
  EXPECT_EQ(roads[0].m_lanes[1].m_sections.size(), 1u);
  ASSERT_EQ(model.m_groundLines[0].m_walls.size(), 1u);
  EXPECT_EQ(model.m_groundLines[0].m_walls[0].m_nKind, EWallKind::UnifiedBarrier);
  EXPECT_GE(model.m_buildings.size(), 3u);
  const CCalcInfo& info = model.m_calcInfo;
  EXPECT_EQ(info.m_nMode, EPredictionMode::HorizontalGrid);
  EXPECT_EQ(info.m_gridPoints.size(), static_cast<size_t>((info.m_nDivH + 1) * (info.m_nDivV + 1)));
  EXPECT_NO_THROW(model.CheckBeforeRun());
  for (const CPredictivePoint& p : info.m_gridPoints) {
    double ground;
    EXPECT_TRUE(model.IsValidPredictionPoint(p.m_ptPosition, ground)) << p.m_ptPosition.x << ", " << p.m_ptPosition.y;
  }
}

TEST(Example, BreakdownBegins) {
  // The first point's road, lane and class, then the two small vehicles of
  // the eastbound lane that the example details: stations 145.833 and
  // 154.167 (60 km/h, 8.333 m a step), at x = station - 150, 60 km/h,
  // 30 lg 60 + 45.8 = 99.1 dB.
  CRoadTrafficNoise model = MakeExampleScene();
  TestTempDir dir("example-breakdown");
  ScriptedUiPort ui;
  ui.ExpectSaveFile(Utf8ToUtf16((dir / "b.csv").string()));
  ui.ExpectSaveFile(std::nullopt);
  RecordingJobSink sink;
  model.PrepareToStart(&sink, &ui);
  FakeSourceLevelFactory levels(ConstantLevel(60));
  ASSERT_EQ(model.Run(levels), 1);
  const std::string first =
      "★予測点[1/143], X[m]→, -60.000, Y[m]→, -50.000, Z[m]→, 1.200"
      "\r\n , ◆地表線No.1_道路No.1"
      "\r\n , , ■車線No.1の計算"
      "\r\n , , , ▲車種分類→, 小型車"
      "\r\n , , , , ▼音源, X[m]→, -4.167, Y[m]→, 1.750, Z[m]→, 0.010, 走行速度[km/h]→, 60.000, "
      "A特性音響パワーレベル[dB]→, 99.1, <縦断勾配補正量ΔＬgrad[dB]>, 0.00"
      "\r\n , , , , ▼A特性音圧レベル[dB]→, 60.00"
      "\r\n , , , , ▼音源, X[m]→, 4.167, Y[m]→, 1.750, Z[m]→, 0.010, 走行速度[km/h]→, 60.000, "
      "A特性音響パワーレベル[dB]→, 99.1, <縦断勾配補正量ΔＬgrad[dB]>, 0.00"
      "\r\n , , , , ▼A特性音圧レベル[dB]→, 60.00"
      "\r\n , , , ▲車線No.1_小型車, ユニットパターンLA[dB], 60.0";
  const std::string bytes = ReadBytes(dir / "b.csv");
  EXPECT_EQ(bytes.substr(0, ToCp932(first).size()), ToCp932(first));
}

}  // namespace
