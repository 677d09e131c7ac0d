#include "calc/Sound.h"

#include <gtest/gtest.h>

namespace {

// A fresh source has no sound and no result yet: both bands hold -130 dB in
// every representation, so an unfilled source contributes nothing to an
// energy sum.
TEST(Sound, DefaultsStandForNoSound) {
  const CSound s;
  for (const CBand* band : {&s.m_power, &s.m_result}) {
    EXPECT_EQ(band->m_nType, EBandType::Single);
    CBand octave = *band, third = *band;
    octave.m_nType = EBandType::Octave;
    third.m_nType = EBandType::ThirdOctave;
    EXPECT_TRUE(band->IsAll(kNoSoundLevel) && octave.IsAll(kNoSoundLevel) && third.IsAll(kNoSoundLevel));
  }
  EXPECT_EQ(s.m_ptPosition, CVector3D(0, 0, 0));
  EXPECT_EQ(s.m_dQ, 2.0);
  EXPECT_EQ(s.m_dC, 1.0);
  EXPECT_EQ(s.m_nSpectrumType, EPavementKind::DenseGraded);
  EXPECT_EQ(s.m_nKind, ESoundSourceKind::Vehicle);
  EXPECT_EQ(s.m_pGroundLine, nullptr);
  EXPECT_EQ(s.m_dDistanceLimit + s.m_dSpeed + s.m_dStation + s.m_nVehicleClass, 0.0);
}

}  // namespace
