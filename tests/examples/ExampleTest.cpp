// The example scene: the committed file is the scene the code builds, the
// scene is what it says it is, and its breakdown begins as the program
// writes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/FakeSourceLevels.h"
#include "docfile/DocumentFile.h"
#include "examples/ExampleScene.h"
#include "model/Enums.h"
#include "platform/core/FileIO.h"
#include "support/Cp932Text.h"
#include "support/RecordingJobSink.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

namespace {

// The scene and its one view record are written to a temporary file, which must match the
// committed file byte for byte. The plan image rendered now must likewise equal the committed BMP
// stored beside it. Either mismatch means the committed files no longer match what the code
// builds.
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
  // le32 reads a little-endian 32-bit integer. In the BMP header, offsets 18 and 22 hold the width
  // and the height.
  auto le32 = [&bmp](std::size_t at) {
    return static_cast<int>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
  };
  EXPECT_EQ(le32(18), static_cast<int>(view.m_imageWidth));
  EXPECT_EQ(le32(22), static_cast<int>(view.m_imageHeight));
  // The header is 54 bytes, followed by height rows of 3 bytes per pixel, each padded to a
  // multiple of 4. A width of 101 gives 303 bytes, and (303 + 3) / 4 * 4 = 304.
  EXPECT_EQ(bmp.size(), 54u + static_cast<std::size_t>(le32(22)) * ((3 * le32(18) + 3) / 4 * 4));
  // The scene's corners must land exactly on the image's corners, so the plan neither crops nor
  // leaves margins.
  const CVertex2D northWest = view.m_worldToImage.LogicalToDevice(-150, 70, 0);
  const CVertex2D southEast = view.m_worldToImage.LogicalToDevice(150, -70, 0);
  EXPECT_DOUBLE_EQ(northWest.x, 0);
  EXPECT_DOUBLE_EQ(northWest.y, 0);
  EXPECT_DOUBLE_EQ(southEast.x, view.m_imageWidth);
  EXPECT_DOUBLE_EQ(southEast.y, view.m_imageHeight);
  // The image's far corner, mapped to the screen, must fit inside the view rectangle.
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
  // A grid of n divisions across and m up has (n + 1)(m + 1) points: 2 by 3 divisions give 12.
  EXPECT_EQ(info.m_gridPoints.size(), static_cast<size_t>((info.m_nDivH + 1) * (info.m_nDivV + 1)));
  EXPECT_NO_THROW(model.CheckBeforeRun());
  // Every grid point must be a valid prediction point. The ground height the call writes to ground
  // is not checked.
  for (const CPredictivePoint& p : info.m_gridPoints) {
    double ground;
    EXPECT_TRUE(model.IsValidPredictionPoint(p.m_ptPosition, ground)) << p.m_ptPosition.x << ", " << p.m_ptPosition.y;
  }
}

TEST(Example, EveryObjectIsWithinWhatItsEditorAccepts) {
  // The input limits and checks of the editors, object by object; a scene a
  // user could not have entered, or could not confirm again, is no example.
  const CRoadTrafficNoise model = MakeExampleScene();
  // Each failure names the field and its range, so a wrong value can be found without a debugger.
  const auto within = [](const std::string& what, double value, double low, double high) {
    EXPECT_TRUE(value >= low && value <= high) << what << " = " << value << ", outside " << low << " .. " << high;
  };
  // The band editors take the single value and the bands 100 Hz to 5 kHz.
  const auto bandWithin = [&](const std::string& what, const CBand& band, double high) {
    within(what + " value", band.m_dValue, 0, high);
    for (int i = 3; i < CBand::kThirdCount; ++i) within(what + " band " + std::to_string(i), band.m_dThird[i], 0, high);
  };
  for (std::size_t g = 0; g < model.m_groundLines.size(); ++g) {
    const CGroundLine& line = model.m_groundLines[g];
    const std::string gl = "ground line " + std::to_string(g + 1);
    for (const CVector3D& p : line.m_polyline.m_points) {
      within(gl + " x", p.x, -100000, 100000);
      within(gl + " y", p.y, -100000, 100000);
      within(gl + " z", p.z, -10000, 10000);
    }
    bandWithin(gl + " left absorption", line.m_leftAbsorption, 1);
    bandWithin(gl + " right absorption", line.m_rightAbsorption, 1);
    const double length = line.m_polyline.GetLength();
    for (std::size_t r = 0; r < line.m_roads.size(); ++r) {
      const CRoad& road = line.m_roads[r];
      const std::string rd = gl + " road " + std::to_string(r + 1);
      within(rd + " vertical offset", road.m_dVerticalOffset, -1000, 1000);
      within(rd + " horizontal offset", road.m_dHorizontalOffset, -1000, 1000);
      within(rd + " width", road.m_dWidth, 3, 100);
      within(rd + " years since paving", road.m_dYearsAfterPaving, 0, 100);
      within(rd + " pavement", road.m_nPavement, 0, 3);
      within(rd + " road kind", road.m_nRoadKind, 0, 1);
      for (std::size_t l = 0; l < road.m_lanes.size(); ++l) {
        const CTrafficLane& lane = road.m_lanes[l];
        const std::string ln = rd + " lane " + std::to_string(l + 1);
        // The lane's range and its breakdown range must both lie on the ground line, which runs
        // from 0 to its polyline length, and neither range may be empty.
        within(ln + " start", lane.m_dStart, 0, length);
        within(ln + " end", lane.m_dEnd, 0, length);
        EXPECT_LT(lane.m_dStart, lane.m_dEnd) << ln << ": an empty range";
        // The offset is limited to half the road width, but never beyond 100: a 7 m road allows
        // ±3.5.
        within(ln + " offset", lane.m_dOffset, -std::min(100.0, road.m_dWidth / 2), std::min(100.0, road.m_dWidth / 2));
        for (int volume : lane.m_nVolume) within(ln + " volume", volume, 0, 10000000);
        within(ln + " speed", lane.m_dSpeed, 10, 140);
        within(ln + " breakdown start", lane.m_dOutputFrom, 0, length);
        within(ln + " breakdown end", lane.m_dOutputTo, 0, length);
        EXPECT_LT(lane.m_dOutputFrom, lane.m_dOutputTo) << ln << ": an empty breakdown range";
        within(ln + " breakdown count", lane.m_nOutputCount, 0, 2147483647);
        for (std::size_t k = 0; k < lane.m_sections.size(); ++k) {
          const CRunningSection& section = lane.m_sections[k];
          const std::string rs = ln + " section " + std::to_string(k + 1);
          // A section must lie inside its lane's range, not merely on the line.
          within(rs + " start", section.m_dStart, lane.m_dStart, lane.m_dEnd);
          within(rs + " end", section.m_dEnd, lane.m_dStart, lane.m_dEnd);
          EXPECT_LT(section.m_dStart, section.m_dEnd) << rs << ": an empty range";
          // A non-steady section's starting speed may be at most 60 km/h, that of any other state
          // 140 km/h.
          const double fastest = section.m_nRunningState == ERunningState::NonSteady ? 60 : 140;
          within(rs + " speed", section.m_dSpeedStart, 10, fastest);
          within(rs + " end speed", section.m_dSpeedEnd, 0, 140);
          within(rs + " stop time", section.m_dStopTime, 0, 1800);
          within(rs + " vehicles per cycle", section.m_nCycleVolume, 1, 100000);
          within(rs + " red time", section.m_dRedTime, 5, 600);
          within(rs + " cycle time", section.m_dCycleTime, 10, 1800);
          within(rs + " stop line", section.m_dStopLine, 0, 100000);
          EXPECT_TRUE(section.m_nRunningState == ERunningState::Steady ||
                      section.m_nRunningState == ERunningState::NonSteady)
              << rs << ": the length checks of other states are not made here";
        }
      }
    }
    for (std::size_t w = 0; w < line.m_walls.size(); ++w) {
      const CWall& wall = line.m_walls[w];
      const std::string wl = gl + " wall " + std::to_string(w + 1);
      within(wl + " kind", wall.m_nKind, 0, 8);
      within(wl + " start", wall.m_dStart, 0, 100000);
      within(wl + " end", wall.m_dEnd, 0, 100000);
      EXPECT_LT(wall.m_dStart, wall.m_dEnd) << wl << ": an empty range";
      within(wl + " horizontal offset", wall.m_dHorizontalOffset, -100, 100);
      within(wl + " vertical offset", wall.m_dVerticalOffset, 0, 100);
      for (double d : {wall.m_dHeight, wall.m_dLeftDistance, wall.m_dRightHeight, wall.m_dRightDistance,
                       wall.m_dMiddleHeight})
        within(wl + " height or distance", d, 0, 100);
      within(wl + " top offset", wall.m_dTopOffset, -1000, 1000);
      within(wl + " edge correction", wall.m_dEdgeCorrection, -100, 0);
      // This is the same 0.5 floor on √(height² + topOffset²) that the wall editor applies.
      within(wl + " height with top offset", std::hypot(wall.m_dHeight, wall.m_dTopOffset), 0.5, 1000);
      EXPECT_TRUE(wall.m_nKind == EWallKind::KnifeEdge || wall.m_nKind == EWallKind::UnifiedBarrier)
          << wl << ": the checks of other kinds are not made here";
      bandWithin(wl + " transmission loss", wall.m_transmissionLoss, 300);
      for (const CBand* band : {&wall.m_leftAbsorption, &wall.m_rightAbsorption, &wall.m_topAbsorption,
                                &wall.m_bottomAbsorption, &wall.m_startAbsorption, &wall.m_endAbsorption})
        bandWithin(wl + " absorption", *band, 1);
    }
  }
  for (std::size_t b = 0; b < model.m_buildings.size(); ++b) {
    const CBuilding& building = model.m_buildings[b];
    const std::string bl = "building " + std::to_string(b + 1);
    for (const CVertex2D& corner : building.m_corners) {
      within(bl + " x", corner.x, -100000, 100000);
      within(bl + " y", corner.y, -100000, 100000);
    }
    within(bl + " height", building.m_dHeight, 4, 10);
    // Edge A from the first corner to the second, line C through the fourth.
    const CVertex2D a = building.m_corners[1] - building.m_corners[0];
    const CVertex2D c = building.m_corners[3] - building.m_corners[0];
    within(bl + " edge A", a.GetLength(), 1, 100000);
    within(bl + " depth", std::abs(a.x * c.y - a.y * c.x) / a.GetLength(), 1, 100000);
  }
  const CCalcInfo& info = model.m_calcInfo;
  within("point x", info.m_point.m_ptPosition.x, -100000, 100000);
  within("point y", info.m_point.m_ptPosition.y, -100000, 100000);
  within("point z", info.m_point.m_ptPosition.z, -10000, 10000);
  within("divisions up", info.m_nDivV, 1, 1000);
  within("divisions across", info.m_nDivH, 1, 1000);
  within("lower height", info.m_dHeightFrom, 0, 1000);
  within("upper height", info.m_dHeightTo, 2, 10000);
  for (double d : {info.m_dLineX1, info.m_dLineY1, info.m_dLineX2, info.m_dLineY2})
    within("vertical grid line", d, -100000, 100000);
  // The calculation settings are checked last, each against its editor's range.
  within("time step", model.m_dTimeStep, 0.01, 100);
  within("target time", model.m_dTargetTime, 600, 86400);
  within("temperature", model.m_dTemperature, -50, 50);
  within("humidity", model.m_dHumidity, 0, 100);
  within("effective distance", model.m_dEffectiveDistance, 1, 10000);
  within("obstacle rectangle width", model.m_dObstacleRectWidth, 1, 1000);
  within("ground rectangle width", model.m_dGroundRectWidth, 1, 1000);
  within("touching distance", model.m_dTouchDistance, 0.05, 0.5);
}

// This test checks the start of the breakdown output.
TEST(Example, BreakdownBegins) {
  // The first point's road, lane and class, then the two small vehicles of
  // the eastbound lane that the example details: stations 145.833 and
  // 154.167 (60 km/h, 8.333 m a step), at x = station - 150, 60 km/h,
  // 30 lg 60 + 45.8 = 99.1 dB.
  CRoadTrafficNoise model = MakeExampleScene();
  TestTempDir dir("example-breakdown");
  ScriptedUiPort ui;
  // The first save dialog the run opens is answered with b.csv, and the second is answered with no
  // file.
  ui.ExpectSaveFile(Utf8ToUtf16((dir / "b.csv").string()));
  ui.ExpectSaveFile(std::nullopt);
  RecordingJobSink sink;
  model.PrepareToStart(&sink, &ui);
  // With a constant level of 60, every A-weighted pressure level and the unit pattern LA in the
  // expected text come out at 60.
  FakeSourceLevelFactory levels(ConstantLevel(60));
  // Run must return 1 before the file is read.
  ASSERT_EQ(model.Run(levels), 1);
  const std::string first =
      "★予測点[1/104], X[m]→, -150.000, Y[m]→, -70.000, Z[m]→, 1.200"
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
  // Only a prefix is compared, in CP932 bytes with CRLF line ends: the first point's opening lines
  // down to the lane's unit pattern. Anything after them is not checked.
  EXPECT_EQ(bytes.substr(0, ToCp932(first).size()), ToCp932(first));
}

}  // namespace
