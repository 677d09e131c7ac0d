#pragma once
// A quantity that may vary with frequency: a level, an absorption
// coefficient or a transmission loss. Three representations are kept side by
// side; the type says which one is in force.

#include <cstddef>
#include <span>

#include "platform/core/Archive.h"
#include "platform/core/Text.h"

// The level in dB that stands for no sound: 10 log10 of the energy floor
// 1e-13 below which energy sums are not taken.
inline constexpr double kNoSoundLevel = -130.0;

// The representation in force (stored as an int).
struct EBandType {
  enum Value : int {
    Single = 0,      // one value, m_dValue
    Octave = 1,      // 7 octave bands 63 Hz to 4 kHz, m_dOctave
    ThirdOctave = 2  // 21 one-third-octave bands 50 Hz to 5 kHz, m_dThird
  };
};

// A type other than the three, which only a damaged file can hold, is
// treated as a single value by every type-dependent operation.
class CBand {
 public:
  static constexpr int kOctaveCount = 7;
  static constexpr int kThirdCount = 21;

  int m_nType = EBandType::Single;
  double m_dValue = 0;
  double m_dOctave[kOctaveCount] = {};
  double m_dThird[kThirdCount] = {};
  CString m_strName;

  // The value that applies at frequency f [Hz].
  double GetValue(double f) const;
  // Sets the 29 values to 0; type and name stay.
  void Reset();
  // Sets every value of the active representation to x.
  void SetAll(double x);
  // 1 when every value of the active representation equals x exactly.
  int IsAll(double x) const;
  // Energy sum of the active representation, floored at 1e-13 (-130 dB).
  double GetEnergySum() const;
  // Derives the two other representations from the active one.
  void FillFromActive();
  void Serialize(CArchive& ar);

  // The values of the representation in force.
  std::span<const double> GetActiveValues() const {
    int count = 0;
    const double* p = ActiveValues(count);
    return {p, static_cast<size_t>(count)};
  }

  // Nominal centre frequencies by band index; an index outside the table
  // gives its first or last value.
  static double GetThirdOctaveFrequency(int index);
  static double GetOctaveFrequency(int index);
  // The one-third-octave band (0 = 50 Hz ... 20 = 5 kHz) that holds f.
  static int GetThirdOctaveIndex(double f);

  bool operator==(const CBand&) const = default;

 private:
  // The active values: a pointer to the first and their count.
  const double* ActiveValues(int& count) const;
};

// A single-value band whose 29 values all hold x: the default of the
// absorption and transmission-loss bands of the scene records.
CBand MakeUniformBand(double x);
