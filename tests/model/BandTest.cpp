#include "model/Band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/ArchiveTestUtil.h"

namespace {

CBand OctaveBand() {
  CBand b;
  b.m_nType = EBandType::Octave;
  for (int i = 0; i < CBand::kOctaveCount; ++i) b.m_dOctave[i] = 10.0 * (i + 1);
  return b;
}

CBand ThirdBand() {
  CBand b;
  b.m_nType = EBandType::ThirdOctave;
  for (int i = 0; i < CBand::kThirdCount; ++i) b.m_dThird[i] = i;
  return b;
}

TEST(Band, CentreFrequencyTables) {
  struct Case {
    double (*fn)(int);
    int index;
    double hz;
  };
  const Case cases[] = {
      {CBand::GetThirdOctaveFrequency, -8, 10},     {CBand::GetThirdOctaveFrequency, -7, 10},
      {CBand::GetThirdOctaveFrequency, -1, 40},     {CBand::GetThirdOctaveFrequency, 0, 50},
      {CBand::GetThirdOctaveFrequency, 13, 1000},   {CBand::GetThirdOctaveFrequency, 20, 5000},
      {CBand::GetThirdOctaveFrequency, 26, 20000},  {CBand::GetThirdOctaveFrequency, 27, 20000},
      {CBand::GetOctaveFrequency, -3, 16},          {CBand::GetOctaveFrequency, -1, 31.5},
      {CBand::GetOctaveFrequency, 0, 63},           {CBand::GetOctaveFrequency, 6, 4000},
      {CBand::GetOctaveFrequency, 8, 16000},        {CBand::GetOctaveFrequency, 9, 16000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.index), c.hz) << c.index;
}

TEST(Band, ThirdOctaveIndexOfAFrequency) {
  const std::pair<double, int> cases[] = {{10, 0},   {56, 0},    {57, 1},    {63, 1},   {1000, 13},
                                          {4000, 19}, {5000, 20}, {5001, 20}, {1e9, 20}, {std::nan(""), 0}};
  for (auto [f, index] : cases) EXPECT_EQ(CBand::GetThirdOctaveIndex(f), index) << f;
}

TEST(Band, ValueAtAFrequency) {
  CBand single;
  single.m_dValue = 0.7;
  const CBand octave = OctaveBand();
  const CBand third = ThirdBand();
  struct Case {
    const CBand* band;
    double f;
    double expected;
  };
  const Case cases[] = {
      {&single, 1000, 0.7}, {&octave, 10, 10},   {&octave, 89, 10},     {&octave, 90, 20},
      {&octave, 4000, 70},  {&octave, 9000, 70}, {&third, 57, 1},       {&third, 5000, 20},
      {&third, 20, 0},      {&third, 1000, 13},  {&octave, std::nan(""), 10},
  };
  for (const Case& c : cases) EXPECT_EQ(c.band->GetValue(c.f), c.expected) << c.f;
}

TEST(Band, EnergySumFloorsAtMinus130) {
  CBand single;
  single.m_dValue = 73.25;
  EXPECT_NEAR(single.GetEnergySum(), 73.25, 1e-12);

  CBand third;
  third.m_nType = EBandType::ThirdOctave;
  third.SetAll(-1000);
  third.m_dThird[3] = third.m_dThird[17] = 60;
  EXPECT_NEAR(third.GetEnergySum(), 60 + 10 * std::log10(2.0), 1e-12);

  third.SetAll(-200);
  EXPECT_DOUBLE_EQ(third.GetEnergySum(), -130);
}

TEST(Band, SetAllAndIsAllTouchOnlyTheActiveRepresentation) {
  CBand b = OctaveBand();
  b.m_dValue = 3;
  b.m_dThird[0] = 4;
  b.SetAll(7);
  EXPECT_EQ(b.IsAll(7), 1);
  for (double v : b.m_dOctave) EXPECT_EQ(v, 7);
  EXPECT_EQ(b.m_dValue, 3);
  EXPECT_EQ(b.m_dThird[0], 4);
  b.m_dOctave[6] = 7.0000001;
  EXPECT_EQ(b.IsAll(7), 0);
}

TEST(Band, FillFromActive) {
  CBand single;
  single.m_dValue = 0.9;
  single.FillFromActive();
  for (double v : single.m_dOctave) EXPECT_EQ(v, 0.9);
  for (double v : single.m_dThird) EXPECT_EQ(v, 0.9);

  CBand octave = OctaveBand();
  octave.FillFromActive();
  // Each octave copies into the three bands it spans: 63 Hz into 50, 63, 80 Hz.
  const double expectedThird[21] = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40,
                                    40, 50, 50, 50, 60, 60, 60, 70, 70, 70};
  for (int i = 0; i < 21; ++i) EXPECT_EQ(octave.m_dThird[i], expectedThird[i]) << i;
  EXPECT_NEAR(octave.m_dValue, OctaveBand().GetEnergySum(), 1e-12);

  CBand third = ThirdBand();
  third.FillFromActive();
  const double expectedOctave[7] = {1, 4, 7, 10, 13, 16, 19};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(third.m_dOctave[i], expectedOctave[i]) << i;
  for (int i = 0; i < 21; ++i) EXPECT_EQ(third.m_dThird[i], i);
  EXPECT_NEAR(third.m_dValue, ThirdBand().GetEnergySum(), 1e-12);
}

TEST(Band, ResetKeepsTypeAndName) {
  CBand b = ThirdBand();
  b.m_strName = u"名前";
  b.m_dValue = 1;
  b.m_dOctave[2] = 2;
  b.Reset();
  EXPECT_EQ(b.m_nType, EBandType::ThirdOctave);
  EXPECT_EQ(b.m_strName, u"名前");
  EXPECT_EQ(b.IsAll(0), 1);
  EXPECT_EQ(b.m_dValue, 0);
  EXPECT_EQ(b.m_dOctave[2], 0);
}

TEST(Band, UnknownTypeActsAsSingleValue) {
  CBand b;
  b.m_nType = 7;  // only a damaged file holds this
  b.m_dValue = 50;
  b.m_dOctave[0] = 90;
  EXPECT_EQ(b.GetValue(63), 50);
  EXPECT_NEAR(b.GetEnergySum(), 50, 1e-12);
  b.SetAll(1);
  EXPECT_EQ(b.m_dValue, 1);
  EXPECT_EQ(b.m_dOctave[0], 90);
}

TEST(Band, ArchiveFormStoresAll29ValuesAndTheName) {
  CBand b = ThirdBand();
  b.m_dValue = -1.5;
  b.m_dOctave[6] = 4000;
  b.m_strName = u"吸音";
  CArchive out;
  b.Serialize(out);
  const auto bytes = out.TakeBuffer();
  ASSERT_EQ(bytes.size(), 236u + 4u + 2u * 2u);
  EXPECT_EQ(bytes[0], 2);  // the type first

  CBand empty;
  CArchive out2;
  empty.Serialize(out2);
  EXPECT_EQ(out2.GetBuffer().size(), 240u);

  CArchive in(bytes);
  CBand loaded;
  loaded.Serialize(in);
  EXPECT_EQ(loaded, b);
  EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(Band, StoredFieldsInTheirOrder) {
  // Every field distinct, so that two fields written in each other's place
  // show: type, single value, 7 octave values, 21 one-third-octave values,
  // name.
  CBand b;
  b.m_nType = EBandType::Octave;
  b.m_dValue = -7.25;
  for (int i = 0; i < CBand::kOctaveCount; ++i) b.m_dOctave[i] = 100 + i;
  for (int i = 0; i < CBand::kThirdCount; ++i) b.m_dThird[i] = 200 + 0.5 * i;
  b.m_strName = u"帯";
  archive_test::Form expected;
  expected.Int(1).Double(-7.25);
  for (int i = 0; i < 7; ++i) expected.Double(100 + i);
  for (int i = 0; i < 21; ++i) expected.Double(200 + 0.5 * i);
  expected.Raw({0xFF, 0xFE, 0xFF, 0x01, 0x2F, 0x5E});  // one UTF-16 unit, U+5E2F
  EXPECT_EQ(archive_test::Store(b), expected.Get());
  // The first double is the single value, stored little-endian after the type:
  // -7.25 is 0xC01D000000000000.
  const auto bytes = archive_test::Store(b);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1D, 0xC0}));

  CBand loaded;
  EXPECT_EQ(archive_test::LoadInto(loaded, expected.Get()), 0u);
  EXPECT_EQ(loaded, b);
}

}  // namespace
