/*
 * Produces the semi-underground list's cells, the default section for Add, and the opening-ratio
 * check.
 */
#include "editing/CanalRoadEdit.h"

#include "calc/propagation/RTNTransmission.h"
#include "editing/CellTexts.h"
#include "platform/core/Format.h"

namespace {

// αA,RTN of the band for the pavement; the weighting throws for a pavement
// outside the spectrum table, which a stored road may hold.
CString AbsorptionCell(const CBand& band, int pavement) {
  try {
    return Format(u"%g", CRTNTransmission::GetalphaARTN(band, pavement));
  } catch (const CString&) {
    return u"???";
  }
}

}  // namespace

std::array<CString, 7> GetCanalRoadRowTexts(const CCanalRoad& section, int pavement) {
  return {FormatStationRange(section.m_dStart, section.m_dEnd),
          FormatMetres(section.m_dDepth),
          FormatMetres(section.m_dOpeningWidth),
          FormatMetres(section.m_dOverhangThickness),
          AbsorptionCell(section.m_surfaceAbsorption, pavement),
          Format(u"%.2f[dB]", section.m_dLouverCorrection),
          section.m_strMemo};
}

CCanalRoad MakeNewCanalRoad(const CCanalRoad* selected, double roadWidth, double lineLength) {
  CCanalRoad section;
  if (selected != nullptr) {
    // Copying first keeps the selected section's depth, opening, overhang, absorption, louver
    // correction and memo; only the station range is replaced below.
    section = *selected;
  } else {
    section.m_dDepth = 5.0;
    section.m_dOpeningWidth = roadWidth / 2.0;
    section.m_dOverhangThickness = 1.0;
  }
  section.m_dStart = 0;
  section.m_dEnd = FloorToMillimetre(lineLength);
  return section;
}

CInputCheckResult CheckOpeningRatio(double openingWidth, double roadWidth, int focusId) {
  // The negated test lets a ratio that is not a number through, as 0 over 0 gives; 7.5 m over 10 m
  // gives exactly 0.75 and is refused.
  if (!(openingWidth / roadWidth >= 0.75)) return std::nullopt;
  return CInputCheckFailure{u"上部の開口率が75%以上です。\n半地下構造道路は上部の開口率が75%未満に適用します", focusId};
}
