/*
 * Checks a wall entered in the wall editor, shapes what the editor stores and what the list's Add
 * appends, and builds the wall list's 25 cell texts. The checks run in a fixed order and stop at
 * the first failure, giving its message and the control to focus; the shoulder check may change
 * the caller's ground line on the way. The kind predicates decide, by ranges of wall-kind values,
 * which heights and spacings a kind has, and they also pick which row cells show a value and which
 * show "---".
 */
#include "editing/WallEdit.h"

#include <cmath>

#include "calc/propagation/RTNTransmission.h"
#include "editing/CellTexts.h"
#include "model/EnumNames.h"
#include "platform/core/Format.h"

namespace {

// The lowest wall the propagation can treat and the least spacing of a
// wedge's two walls, metres.
constexpr double kMinWallHeight = 0.5;
constexpr double kMinWallSpacing = 1.0;
// The spectrum that weights a band shown in the list.
constexpr int kDenseGradedSpectrum = EPavementKind::DenseGraded;
const CString kUnused = u"---";

// Inclusive at both ends; the kind ranges below rest on the order of the EWallKind values.
bool IsKindBetween(int kind, int first, int last) { return kind >= first && kind <= last; }

// Kinds with a right wall and a spacing between the walls (the wedge and
// the overhanging barriers); the knife edge, the unified barrier and the
// shoulder are a single wall.
bool HasTwoWalls(int kind) { return IsKindBetween(kind, EWallKind::RightAngleWedge, EWallKind::TopImproved); }
bool HasMiddleWall(int kind) { return IsKindBetween(kind, EWallKind::OverhangT, EWallKind::TopImproved); }
bool IsSingleWall(int kind) {
  return kind == EWallKind::KnifeEdge || kind == EWallKind::UnifiedBarrier || kind == EWallKind::Shoulder;
}

// The height of a wall over its top offset, from its foot to its top.
bool IsTooLow(double height, double topOffset) {
  // The wall's slanted length: height 0.3 with top offset 0.4 gives 0.5, just enough, while 0.3
  // with 0.3 gives about 0.42, too low.
  return std::sqrt(height * height + topOffset * topOffset) < kMinWallHeight;
}

CInputCheckResult CheckShoulder(const CWall& entered, CGroundLine& line, int editedIndex,
                                const CAskSurfaceOn& askSurfaceOn, const CWallCheckFocus& focus) {
  if (line.m_bGenerateSurface == 0) {
    // An empty askSurfaceOn counts as a No.
    if (!askSurfaceOn || !askSurfaceOn()) return CInputCheckFailure{u"属性を法肩以外に変更してください", focus.kind};
    line.m_bGenerateSurface = 1;
  }
  // editedIndex skips the wall being replaced; a value that names no wall makes every shoulder of
  // the line count.
  for (std::size_t i = 0; i < line.m_walls.size(); ++i)
    if (static_cast<int>(i) != editedIndex && line.m_walls[i].m_nKind == EWallKind::Shoulder)
      return CInputCheckFailure{u"既に地表線に法肩が設定されています.\n法肩は地表線に複数設定できません.", focus.kind};
  if (entered.m_dHorizontalOffset != 0)
    return CInputCheckFailure{u"法肩の相対水平距離は0でなければなりません", focus.horizontalOffset};
  return std::nullopt;
}

// Any nonzero flag reads as 有.
CString YesNo(int flag) { return flag != 0 ? CString(u"有") : CString(u"無"); }

// "上:有,下:無,始:無,終:無" of the upper, lower, start-side and end-side edges.
CString EdgeFlags(const int (&flags)[4]) {
  return u"上:" + YesNo(flags[0]) + u",下:" + YesNo(flags[1]) + u",始:" + YesNo(flags[2]) + u",終:" + YesNo(flags[3]);
}

CString Metres(double value) { return Format(u"%.3f", value); }

// A band as every list shows an absorption.
CString BandText(const CBand& band) { return GetAbsorptionCell(1, band); }

CString TransmissionLossText(const CBand& band) {
  // Only the two band representations are weighted into one figure; a single value, or a type
  // outside the three, shows as it is, e.g. 25 gives "25.0".
  const bool bands = band.m_nType == EBandType::Octave || band.m_nType == EBandType::ThirdOctave;
  if (!bands) return Format(u"%.1f", band.m_dValue);
  return Format(u"%.1f(of密粒舗装走行)", CRTNTransmission::GetTL(band, kDenseGradedSpectrum));
}

// The three cells of a face: its reflection type, its reflected-sound
// diffraction and its absorption, all "---" when the face does not reflect.
struct FaceCells {
  CString type, diffraction, absorption;
};
FaceCells GetFaceCells(int reflects, int type, const int (&diffraction)[4], const CBand& absorption) {
  if (reflects == 0) return {kUnused, kUnused, kUnused};
  return {GetReflectionTypeName(type), EdgeFlags(diffraction), BandText(absorption)};
}

}  // namespace

CInputCheckResult CheckWallInput(const CWall& entered, CGroundLine& line, int editedIndex,
                                 const CAskSurfaceOn& askSurfaceOn, const CWallCheckFocus& focus) {
  // Each later check runs only when every earlier one passed, so the shoulder checks, which may
  // switch the line's surface on, run only for a valid range.
  if (CInputCheckResult order = CheckRangeOrder(entered.m_dStart, entered.m_dEnd, focus.end)) return order;
  const int kind = entered.m_nKind;
  if (kind == EWallKind::Shoulder) {
    if (CInputCheckResult shoulder = CheckShoulder(entered, line, editedIndex, askSurfaceOn, focus)) return shoulder;
  }
  const double top = entered.m_dTopOffset;
  // Tested before IsTooLow, which would refuse this case too, so that the both-zero message is the
  // one shown.
  if (entered.m_dHeight == 0 && top == 0)
    return CInputCheckFailure{u"壁の高さと壁上端から下端までの相対水平距離が両方0は設定できません", focus.height};
  if (IsTooLow(entered.m_dHeight, top)) return CInputCheckFailure{u"壁高が低すぎます", focus.height};
  // The right wall shares the top offset, so its slanted length uses the same offset as the left.
  if (HasTwoWalls(kind)) {
    if (IsTooLow(entered.m_dRightHeight, top)) return CInputCheckFailure{u"右側壁高が低すぎます", focus.rightHeight};
    // The spacing is the sum of both distances: 0.4 and 0.5 give 0.9 m, refused; 0.5 and 0.5 pass.
    if (entered.m_dLeftDistance + entered.m_dRightDistance < kMinWallSpacing)
      return CInputCheckFailure{u"左右壁の距離が少なすぎます", focus.rightDistance};
  }
  if (HasMiddleWall(kind) && IsTooLow(entered.m_dMiddleHeight, top))
    return CInputCheckFailure{u"反射面となる中間壁高が低すぎます", focus.middleHeight};
  return std::nullopt;
}

CWall MakeStoredWall(CWall entered) {
  // Only the left distance is cleared; the right height, right distance and the other two-wall
  // fields keep what was entered.
  if (IsSingleWall(entered.m_nKind)) entered.m_dLeftDistance = 0;
  return entered;
}

CWall MakeNewWall(const CWall* selected, double lineLength) {
  // A selected wall at offset exactly 0 is not copied and gives the same default wall as no
  // selection. A mirror keeps every other field, range and kind included: offset 3.5 becomes -3.5.
  if (selected != nullptr && selected->m_dHorizontalOffset != 0) {
    CWall mirror = *selected;
    mirror.m_dHorizontalOffset = -selected->m_dHorizontalOffset;
    return mirror;
  }
  CWall wall;
  wall.m_dStart = 0;
  wall.m_dEnd = FloorToMillimetre(lineLength);
  return wall;
}

std::array<CString, 25> GetWallRowTexts(const CWall& wall) {
  const int kind = wall.m_nKind;
  const bool single = IsSingleWall(kind);
  const bool wedge = kind == EWallKind::RightAngleWedge;
  const bool shoulder = kind == EWallKind::Shoulder;
  const FaceCells left = GetFaceCells(wall.m_bLeftReflects, wall.m_nLeftReflectionType, wall.m_bLeftReflDiffraction,
                                      wall.m_leftAbsorption);
  const FaceCells right = GetFaceCells(wall.m_bRightReflects, wall.m_nRightReflectionType, wall.m_bRightReflDiffraction,
                                       wall.m_rightAbsorption);
  // The four side absorptions show for the right-angle wedge only.
  const auto wedgeBand = [&](const CBand& band) { return wedge ? BandText(band) : kUnused; };
  // Cell 4 shows the thickness as left + right distance, e.g. 0.6 and 0.8 give "1.400".
  return {GetWallKindName(kind),
          Metres(wall.m_dHeight),
          single ? kUnused : Metres(wall.m_dRightHeight),
          HasMiddleWall(kind) ? Metres(wall.m_dMiddleHeight) : kUnused,
          single ? kUnused : Metres(wall.m_dLeftDistance + wall.m_dRightDistance),
          Metres(wall.m_dTopOffset),
          EdgeFlags(wall.m_bLeftDiffraction),
          EdgeFlags(wall.m_bRightDiffraction),
          TransmissionLossText(wall.m_transmissionLoss),
          YesNo(wall.m_bLeftReflects),
          left.type,
          left.diffraction,
          YesNo(wall.m_bRightReflects),
          right.type,
          right.diffraction,
          left.absorption,
          right.absorption,
          wedgeBand(wall.m_topAbsorption),
          wedgeBand(wall.m_bottomAbsorption),
          wedgeBand(wall.m_startAbsorption),
          wedgeBand(wall.m_endAbsorption),
          kind == EWallKind::TopImproved ? Format(u"%.1f", wall.m_dEdgeCorrection) : kUnused,
          shoulder ? (wall.m_nSlopeSide == ESlopeSide::Left ? CString(u"左側") : CString(u"右側")) : kUnused,
          shoulder ? GetGroundKindName(wall.m_nSlopeGroundKind) : kUnused,
          wall.m_strMemo};
}
