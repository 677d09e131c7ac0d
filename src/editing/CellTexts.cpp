/*
 * Formats values for the editing lists' cells and titles. Only the absorption cell computes
 * anything: it weights band values through CRTNTransmission with a fixed spectrum.
 */
#include "editing/CellTexts.h"

#include "calc/propagation/RTNTransmission.h"
#include "model/EnumNames.h"
#include "platform/core/Format.h"

namespace {

constexpr char16_t kIdeographicSpace = u'\u3000';
// The spectrum that weights the absorption shown in the lists.
constexpr int kDenseGradedSpectrum = 0;

}  // namespace

CString PadTitle(const CString& title, int n) {
  // A negative n pads nothing instead of becoming a huge size in the cast.
  return title + CString(static_cast<std::size_t>(n > 0 ? n : 0), kIdeographicSpace);
}

CString FormatMetres(double value) { return Format(u"%.3f[m]", value); }

CString FormatStationRange(double start, double end) { return Format(u"%.3f[m]～%.3f[m]", start, end); }

CString FormatCount(std::size_t count) { return Format(u"%d", count); }

CString GetGroundKindCell(int generateSurface, int kind) {
  return generateSurface != 0 ? GetGroundKindName(kind) : CString(u"---");
}

CString GetAbsorptionCell(int generateSurface, const CBand& absorption) {
  if (generateSurface == 0) return u"---";
  // Only octave and one-third-octave bands carry values to weight; every other type shows its
  // single value.
  const bool bands = absorption.m_nType == EBandType::Octave || absorption.m_nType == EBandType::ThirdOctave;
  if (!bands) return Format(u"%g", absorption.m_dValue);
  return Format(u"%g(of密粒舗装走行)", CRTNTransmission::GetalphaARTN(absorption, kDenseGradedSpectrum));
}

std::vector<CString> GetEnumNames(CString (*name)(int), int count) {
  std::vector<CString> names;
  for (int i = 0; i < count; ++i) names.push_back(name(i));
  return names;
}

std::array<CString, 3> GetPointColumnTitles() {
  // Four ideographic spaces on each side of the letter widen each coordinate column.
  const CString pad(4, kIdeographicSpace);
  return {pad + u"X" + pad, pad + u"Y" + pad, pad + u"Z" + pad};
}

std::array<CString, 3> GetPointRowTexts(const CVector3D& point) {
  return {Format(u"%.3f", point.x), Format(u"%.3f", point.y), Format(u"%.3f", point.z)};
}
