/*
 * Maps band indexes to nominal centre frequencies and frequencies back to bands, and keeps a
 * band's three representations in step. Type-dependent work goes through ActiveValues, which picks
 * the array in force; FillFromActive derives the other two from it, so after SetAll or any edit
 * they are stale until it runs. A frequency belongs to the first band whose upper edge is at least
 * f.
 */
#include "model/Band.h"

#include <algorithm>
#include <cmath>

namespace {

// ISO 266 nominal one-third-octave centres, 10 Hz to 20 kHz; index 0 of the
// band arrays (50 Hz) sits at position kThirdOffset.
constexpr double kThirdCentres[] = {10,   12.5, 16,   20,   25,   31.5, 40,   50,    63,    80,    100,   125,
                                    160,  200,  250,  315,  400,  500,  630,  800,   1000,  1250,  1600,  2000,
                                    2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
// kThirdCentres[7] is 50 Hz, so band 20 falls on 5 kHz.
constexpr int kThirdOffset = 7;
constexpr int kThirdTableSize = sizeof kThirdCentres / sizeof kThirdCentres[0];

// Octave centres 16 Hz to 16 kHz; index 0 of the band arrays (63 Hz) sits at
// position kOctaveOffset.
constexpr double kOctaveCentres[] = {16, 31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr int kOctaveOffset = 2;
constexpr int kOctaveTableSize = sizeof kOctaveCentres / sizeof kOctaveCentres[0];

constexpr double kEnergyFloor = 1e-13;

// Upper band edges relative to the centre.
const double kThirdEdge = std::pow(2.0, 1.0 / 6.0);
const double kOctaveEdge = std::sqrt(2.0);

}  // namespace

double CBand::GetThirdOctaveFrequency(int index) {
  return kThirdCentres[std::clamp(index + kThirdOffset, 0, kThirdTableSize - 1)];
}

double CBand::GetOctaveFrequency(int index) {
  return kOctaveCentres[std::clamp(index + kOctaveOffset, 0, kOctaveTableSize - 1)];
}

int CBand::GetThirdOctaveIndex(double f) {
  // Above 5 kHz the top band. E.g. 1100 Hz: the 1 kHz band (13) reaches about 1122 Hz, so 13;
  // anything up to about 56 Hz is band 0.
  if (f > 5000) return 20;
  for (int i = 0; i < kThirdCount; ++i)
    if (f <= GetThirdOctaveFrequency(i) * kThirdEdge) return i;
  return 0;  // f is not a number
}

const double* CBand::ActiveValues(int& count) const {
  switch (m_nType) {
    case EBandType::Octave: count = kOctaveCount; return m_dOctave;
    case EBandType::ThirdOctave: count = kThirdCount; return m_dThird;
    default: count = 1; return &m_dValue;
  }
}

double CBand::GetValue(double f) const {
  switch (m_nType) {
    case EBandType::Octave: {
      // 700 Hz lies under 500 × √2 ≈ 707, so it takes the 500 Hz band, index 3.
      if (f > 4000) return m_dOctave[6];
      for (int i = 0; i < kOctaveCount; ++i)
        if (f <= GetOctaveFrequency(i) * kOctaveEdge) return m_dOctave[i];
      return m_dOctave[0];
    }
    case EBandType::ThirdOctave: return m_dThird[GetThirdOctaveIndex(f)];
    default: return m_dValue;
  }
}

void CBand::Reset() {
  m_dValue = 0;
  std::fill(std::begin(m_dOctave), std::end(m_dOctave), 0.0);
  std::fill(std::begin(m_dThird), std::end(m_dThird), 0.0);
}

void CBand::SetAll(double x) {
  int n = 0;
  // The pointer points into this band's own arrays, so writing through it changes the active
  // values only.
  auto* p = const_cast<double*>(ActiveValues(n));
  std::fill(p, p + n, x);
}

int CBand::IsAll(double x) const {
  int n = 0;
  const double* p = ActiveValues(n);
  return std::all_of(p, p + n, [x](double v) { return v == x; }) ? 1 : 0;
}

double CBand::GetEnergySum() const {
  int n = 0;
  const double* p = ActiveValues(n);
  double s = 0;
  // Levels add as energies: seven octaves at 0 dB sum to 7, about 8.45 dB; a single value gives
  // itself back, anything under -130 dB gives -130.
  for (int i = 0; i < n; ++i) s += std::pow(10.0, p[i] / 10.0);
  return 10.0 * std::log10(std::max(kEnergyFloor, s));
}

void CBand::FillFromActive() {
  switch (m_nType) {
    case EBandType::Octave:
      m_dValue = GetEnergySum();
      // Each octave fills the three one-third-octave bands it spans.
      for (int i = 0; i < kOctaveCount; ++i) {
        // The 63 Hz octave finds third-octave band 1 and fills bands 0 to 2; the seven octaves
        // cover all 21 bands once.
        const int k = GetThirdOctaveIndex(GetOctaveFrequency(i));
        for (int j = k - 1; j <= k + 1; ++j)
          if (j >= 0 && j < kThirdCount) m_dThird[j] = m_dOctave[i];
      }
      break;
    case EBandType::ThirdOctave:
      m_dValue = GetEnergySum();
      // Each octave takes the one-third-octave value at its own centre.
      for (int i = 0; i < kOctaveCount; ++i) m_dOctave[i] = m_dThird[GetThirdOctaveIndex(GetOctaveFrequency(i))];
      break;
    default:
      // A type outside the three lands here too; m_dValue itself stays as it is.
      std::fill(std::begin(m_dOctave), std::end(m_dOctave), m_dValue);
      std::fill(std::begin(m_dThird), std::end(m_dThird), m_dValue);
      break;
  }
}

void CBand::Serialize(CArchive& ar) {
  // The fields pass through the archive in this fixed order, which is the record's layout.
  ar.Exchange(m_nType);
  ar.Exchange(m_dValue);
  for (double& v : m_dOctave) ar.Exchange(v);
  for (double& v : m_dThird) ar.Exchange(v);
  ar.Exchange(m_strName);
}

CBand MakeUniformBand(double x) {
  CBand b;
  b.m_dValue = x;
  b.FillFromActive();
  return b;
}
