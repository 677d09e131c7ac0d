// The lists of the fields of a source and of a point that the calculation
// of a source depends on: every field either tells two sources (or two
// states of a point) apart or is left out on purpose, as the lists say.
// A field added to CSound or CPredictivePoint does not compile in the lists
// until it is placed there; this test then needs its row.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calc/propagation/Sound.h"
#include "calc/propagation/SourceFields.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "platform/core/LongJob.h"
#include "platform/core/TextFileWriter.h"

namespace {

TEST(SourceFields, EveryFieldOfASourceTellsTwoApartWhereItsLevelOrItsTermsDependOnIt) {
  const CGroundLine line;
  struct Row {
    std::string field;
    std::function<void(CSound&)> change;
    bool level;  // the level depends on it
    bool terms;  // the terms of the paths depend on it
  };
  const std::vector<Row> rows = {
      {"position x", [](CSound& s) { s.m_ptPosition.x += 1e-9; }, true, true},
      {"position y", [](CSound& s) { s.m_ptPosition.y = -0.0; }, true, true},
      {"position z", [](CSound& s) { s.m_ptPosition.z += 1; }, true, true},
      {"power", [](CSound& s) { s.m_power.m_dValue += 1; }, true, false},
      {"directivity", [](CSound& s) { s.m_dQ = 1; }, true, true},
      {"diffraction coefficient", [](CSound& s) { s.m_dC = 0.5; }, true, true},
      {"spectrum", [](CSound& s) { s.m_nSpectrumType += 1; }, true, true},
      {"kind", [](CSound& s) { s.m_nKind = ESoundSourceKind::TunnelPortal; }, true, true},
      {"distance limit", [](CSound& s) { s.m_dDistanceLimit = 3; }, true, true},
      {"result", [](CSound& s) { s.m_result.m_dValue = 60; }, false, false},
      {"ground line", [&line](CSound& s) { s.m_pGroundLine = &line; }, true, true},
      {"vehicle class", [](CSound& s) { s.m_nVehicleClass += 1; }, true, false},
      {"speed", [](CSound& s) { s.m_dSpeed = 60; }, true, false},
      {"station", [](CSound& s) { s.m_dStation = 12.5; }, true, false},
  };
  CSound source;
  source.m_ptPosition = {10, 0.0, 0.3};
  source.m_power.m_dValue = 95;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    CSound changed = source;
    row.change(changed);
    EXPECT_EQ(!IsSameSource(source, changed), row.level);
    EXPECT_EQ(!(GetTermsFields(source) == GetTermsFields(changed)), row.terms);
  }
  EXPECT_TRUE(IsSameSource(source, source));
}

TEST(SourceFields, OnlyWhatThePointsCalculationChangesIsItsState) {
  int depth = 0;
  CTextFileWriter file;
  struct : CLongJob {
    int Run() override { return 1; }
  } job;
  struct Row {
    std::string field;
    std::function<void(CPredictivePoint&)> change;
    bool state;
  };
  const std::vector<Row> rows = {
      {"position", [](CPredictivePoint& p) { p.m_ptPosition.x += 1; }, false},
      {"name", [](CPredictivePoint& p) { p.m_strName = u"P2"; }, false},
      {"breakdown file", [&file](CPredictivePoint& p) { p.m_pBreakdownFile = &file; }, false},
      {"depth counter", [&depth](CPredictivePoint& p) { p.m_pBreakdownDepth = &depth; }, false},
      {"job", [&job](CPredictivePoint& p) { p.m_pJob = &job; }, false},
      {"output", [](CPredictivePoint& p) { p.m_bBreakdownOutput = 0; }, true},
      {"touch distance", [](CPredictivePoint& p) { p.m_dTouchDistance = 0.5; }, false},
      {"obstacle width", [](CPredictivePoint& p) { p.m_dObstacleRectWidth = 20; }, false},
      {"ground width", [](CPredictivePoint& p) { p.m_dGroundRectWidth = 20; }, false},
      {"effective distance", [](CPredictivePoint& p) { p.m_dEffectiveDistance = 100; }, false},
      {"result", [](CPredictivePoint& p) { p.m_result.m_dValue = 55; }, false},
      {"ground line", [](CPredictivePoint& p) { p.m_nCurGroundLine = 1; }, true},
      {"road", [](CPredictivePoint& p) { p.m_nCurRoad = 1; }, true},
      {"elevated road", [](CPredictivePoint& p) { p.m_nCurBridge = 0; }, true},
      {"lane", [](CPredictivePoint& p) { p.m_nCurLane = 2; }, true},
  };
  CPredictivePoint point;
  point.m_strName = u"P1";
  point.m_nCurGroundLine = point.m_nCurRoad = point.m_nCurLane = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    CPredictivePoint changed = point;
    row.change(changed);
    EXPECT_EQ(!IsSamePointState(point, changed), row.state);
  }
}

}  // namespace
