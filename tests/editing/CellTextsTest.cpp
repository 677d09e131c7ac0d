// The cell and combo texts shared by the editing lists.

#include <gtest/gtest.h>

#include "editing/CellTexts.h"
#include "model/EnumNames.h"

namespace {

// FormatMetres rounds to three decimals and keeps the sign, so 1234.5678 becomes 1234.568.
// FormatStationRange joins two such values with ～. PadTitle appends the given count of U+3000
// spaces and leaves the title unchanged for 0.
TEST(CellTexts, NumbersAndCounts) {
  EXPECT_EQ(FormatMetres(1.75), u"1.750[m]");
  EXPECT_EQ(FormatMetres(-1.75), u"-1.750[m]");
  EXPECT_EQ(FormatMetres(1234.5678), u"1234.568[m]");
  EXPECT_EQ(FormatStationRange(0, 99.999), u"0.000[m]～99.999[m]");
  EXPECT_EQ(FormatStationRange(12.5, 100), u"12.500[m]～100.000[m]");
  EXPECT_EQ(FormatCount(0), u"0");
  EXPECT_EQ(FormatCount(12), u"12");
  EXPECT_EQ(PadTitle(u"コメント", 3), u"コメント\u3000\u3000\u3000");
  EXPECT_EQ(PadTitle(u"道路個数", 0), u"道路個数");
}

TEST(CellTexts, GroundKindsAndAbsorption) {
  EXPECT_EQ(GetGroundKindCell(1, 2), u"草地");
  EXPECT_EQ(GetGroundKindCell(1, 0), u"コンクリートや密粒舗装");
  EXPECT_EQ(GetGroundKindCell(0, 2), u"---") << "no ground surface";
  EXPECT_EQ(GetGroundKindCell(1, 7), u"???");

  CBand single = MakeUniformBand(0.01);
  // Below 1 kHz 0, from 1 kHz 1: weighted by the dense-graded spectrum
  // (100 Hz -29.8 dB ... 5 kHz -21.7 dB), the bands from 1 kHz carry
  // 0.643573 of the weight (the porous spectrum would give 0.342952).
  CBand step;
  step.m_nType = EBandType::ThirdOctave;
  // Indices 13 to 20 are the eight bands from 1 kHz to 5 kHz; every lower band keeps its default
  // of 0.
  for (int i = 13; i <= 20; ++i) step.m_dThird[i] = 1.0;
  step.m_dValue = 0.9;  // not in force
  // A band that is constant across its bins weights to that same constant with either band type.
  // Every type other than a single value gets the pavement suffix.
  CBand uniformThirds = MakeUniformBand(0.3);
  uniformThirds.m_nType = EBandType::ThirdOctave;
  CBand uniformOctaves = MakeUniformBand(0.5);
  uniformOctaves.m_nType = EBandType::Octave;
  CBand damaged = MakeUniformBand(0.25);
  damaged.m_nType = 7;  // read as a single value, as everywhere
  struct Case {
    int surface;
    // The band is held by reference, so the cases stay valid only while the bands above are alive.
    const CBand& band;
    const char16_t* text;
  };
  const Case cases[] = {
      {1, single, u"0.01"},
      {1, step, u"0.643573(of密粒舗装走行)"},
      {1, uniformThirds, u"0.3(of密粒舗装走行)"},
      {1, uniformOctaves, u"0.5(of密粒舗装走行)"},
      {1, damaged, u"0.25"},
      {0, step, u"---"},
      {0, single, u"---"},
  };
  // Streaming the UTF-8 form lets a failing case print its expected text in readable form.
  for (const Case& c : cases) EXPECT_EQ(GetAbsorptionCell(c.surface, c.band), c.text) << Utf16ToUtf8(c.text);
}

TEST(CellTexts, PointTablesAndNames) {
  // Each axis title is its letter with four ideographic spaces on each side.
  const std::array<CString, 3> titles = GetPointColumnTitles();
  EXPECT_EQ(titles[0], u"\u3000\u3000\u3000\u3000X\u3000\u3000\u3000\u3000");
  EXPECT_EQ(titles[1], u"\u3000\u3000\u3000\u3000Y\u3000\u3000\u3000\u3000");
  EXPECT_EQ(titles[2], u"\u3000\u3000\u3000\u3000Z\u3000\u3000\u3000\u3000");
  const std::array<CString, 3> row = GetPointRowTexts({12.3456, -0.5, 100});
  EXPECT_EQ(row[0], u"12.346");
  EXPECT_EQ(row[1], u"-0.500");
  EXPECT_EQ(row[2], u"100.000");

  // GetEnumNames calls the name function for indices 0 to n-1 in order, so the fourth ground kind
  // is the last entry.
  const std::vector<CString> pavements = GetEnumNames(GetPavementKindName, 4);
  EXPECT_EQ(pavements, (std::vector<CString>{u"密粒舗装", u"排水性舗装", u"高機能舗装Ⅱ型", u"二層式排水性舗装(暫定)"}));
  EXPECT_EQ(GetEnumNames(GetGroundKindName, 4).back(), u"固い地面や排水性舗装");
}

}  // namespace
