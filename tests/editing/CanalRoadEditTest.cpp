// The semi-underground list's rows with the absorption weighted for the
// road's pavement, the section its Add appends, and the opening's limit.

#include <gtest/gtest.h>

#include "editing/CanalRoadEdit.h"
#include "support/SceneBuilder.h"

namespace {

TEST(CanalRoadEdit, Rows) {
  CCanalRoad section = Stretch<CCanalRoad>(0, 114.142);
  section.m_dDepth = 5;
  section.m_dOpeningWidth = 6.125;
  section.m_dOverhangThickness = 1;
  section.m_surfaceAbsorption = MakeUniformBand(0.35);
  section.m_dLouverCorrection = -2.5;
  section.m_strMemo = u"掘割";
  const std::array<CString, 7> expected = {
      u"0.000[m]～114.142[m]", u"5.000[m]", u"6.125[m]", u"1.000[m]", u"0.35", u"-2.50[dB]", u"掘割"};
  EXPECT_EQ(GetCanalRoadRowTexts(section, EPavementKind::DenseGraded), expected);
}

TEST(CanalRoadEdit, AbsorptionIsWeightedForTheRoadsPavement) {
  // 0.2 in every band from 100 Hz to 5 kHz but 0.8 at 1 kHz: weighted by
  // 10^(ΔLWA,fc/10) of the pavement's spectrum (computed apart).
  CCanalRoad section;
  section.m_surfaceAbsorption = MakeUniformBand(0.5);
  section.m_surfaceAbsorption.m_nType = EBandType::ThirdOctave;
  for (double& a : section.m_surfaceAbsorption.m_dThird) a = 0.2;
  section.m_surfaceAbsorption.m_dThird[13] = 0.8;
  EXPECT_EQ(GetCanalRoadRowTexts(section, EPavementKind::DenseGraded)[4], u"0.314285");
  EXPECT_EQ(GetCanalRoadRowTexts(section, EPavementKind::Porous)[4], u"0.269758");
  EXPECT_EQ(GetCanalRoadRowTexts(section, EPavementKind::TwoLayerPorous)[4], u"0.269758");
  // A pavement with no spectrum, as a stored road may hold.
  EXPECT_EQ(GetCanalRoadRowTexts(section, 9)[4], u"???");
  // A single value needs no spectrum.
  section.m_surfaceAbsorption.m_nType = EBandType::Single;
  EXPECT_EQ(GetCanalRoadRowTexts(section, 9)[4], u"0.5");
}

TEST(CanalRoadEdit, NewSection) {
  // Without a selection: shaped for the road, over the line cut down to the
  // millimetre.
  const CCanalRoad fresh = MakeNewCanalRoad(nullptr, 12, 114.14213562373095);
  EXPECT_EQ(fresh.m_dStart, 0);
  EXPECT_EQ(fresh.m_dEnd, 114.142);
  EXPECT_EQ(fresh.m_dDepth, 5);
  EXPECT_EQ(fresh.m_dOpeningWidth, 6);
  EXPECT_EQ(fresh.m_dOverhangThickness, 1);
  EXPECT_EQ(fresh.m_dLouverCorrection, 0);
  EXPECT_EQ(fresh.m_surfaceAbsorption, CBand());

  CCanalRoad selected = Stretch<CCanalRoad>(10, 20);
  selected.m_dDepth = 8;
  selected.m_dOpeningWidth = 2;
  selected.m_dOverhangThickness = 0.5;
  selected.m_surfaceAbsorption = MakeUniformBand(0.7);
  selected.m_dLouverCorrection = -4;
  selected.m_strMemo = u"複写元";
  const CCanalRoad copy = MakeNewCanalRoad(&selected, 12, 50);
  EXPECT_EQ(copy.m_dStart, 0);
  EXPECT_EQ(copy.m_dEnd, 50);
  EXPECT_EQ(copy.m_dDepth, 8);
  EXPECT_EQ(copy.m_dOpeningWidth, 2);
  EXPECT_EQ(copy.m_dOverhangThickness, 0.5);
  EXPECT_EQ(copy.m_surfaceAbsorption, selected.m_surfaceAbsorption);
  EXPECT_EQ(copy.m_dLouverCorrection, -4);
  EXPECT_EQ(copy.m_strMemo, u"複写元");
}

TEST(CanalRoadEdit, OpeningBelowThreeQuartersOfTheRoad) {
  const CInputCheckFailure refused{u"上部の開口率が75%以上です。\n半地下構造道路は上部の開口率が75%未満に適用します",
                                   1145};
  const struct {
    double opening, width;
    bool passes;
  } cases[] = {{7.5, 10, false}, {7.49, 10, true}, {0, 10, true}, {9, 12, false}, {8.99, 12, true}, {12, 10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opening << " of " << c.width);
    EXPECT_EQ(CheckOpeningRatio(c.opening, c.width, 1145), c.passes ? CInputCheckResult() : CInputCheckResult(refused));
  }
}

}  // namespace
