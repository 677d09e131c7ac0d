// The checks a scene must pass before a run starts, in two passes over the
// scene. First its values: every number the calculation reads is a finite
// number of the sign it needs, the shapes of the ground lines and the
// ranges on them are those the editors accept, and every lane's march can
// run. Then its limits: every number and kind lies within what the editors
// accept. A document may come from anywhere; values the editors never make
// (a negative absorption, a speed of a millionth of a km/h, a time step of a
// microsecond) would give NaN or absurd levels or a march without end. The
// first fault found throws its text, so the order of the checks decides
// which one is told.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "model/Band.h"
#include "model/BreakdownLines.h"
#include "model/Building.h"
#include "model/CalcInfo.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/EnumNames.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/InputLimits.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "model/Wall.h"
#include "platform/core/Format.h"

namespace {

// The values: finite, of the right sign, shapes and ranges the editors
// accept, marches that can run.
namespace values {

bool IsFinitePoint(const CVector3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The conditions of the calculation, with their names in the prediction
// dialog, that must be finite numbers, and how far they must be bounded.
enum class Bound { Finite, NotNegative, Positive };

void CheckCondition(const char16_t* name, double value, Bound bound) {
  if (!std::isfinite(value)) throw Format(u"計算条件の%sが有限の値ではありません", name);
  if (bound == Bound::NotNegative && !(value >= 0)) throw Format(u"計算条件の%sが0以上の値ではありません", name);
  if (bound == Bound::Positive && !(value > 0)) throw Format(u"計算条件の%sが正の値ではありません", name);
}

// What the editors say of a range that ends before it starts.
constexpr char16_t kEndBeforeStart[] = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";

// The shape the ground-line editor accepts: two points or more, no two
// consecutive ones at the same place in plan. Otherwise a wall offset from
// a vertical step would get a face across the road and a source at the
// step no direction.
void CheckGroundLineShape(const CPolyline& line, const CString& label) {
  const std::vector<CVector3D>& p = line.m_points;
  if (p.size() < 2) throw LabelText(label, u"地表線ポリライン論理座標値は２個以上必要です.");
  for (size_t k = 0; k + 1 < p.size(); ++k)
    if (p[k].x == p[k + 1].x && p[k].y == p[k + 1].y)
      throw LabelText(label, Format(u"地表線ポリライン論理座標値が連続して同じ点です。%d番目と%d番目の点を確認してください。",
                                    static_cast<int>(k) + 1, static_cast<int>(k) + 2));
}

// A range of stations that the editors accept on a ground line of the
// length: finite, not starting after its end, within the line. Sources
// beyond the line would stand at its end.
void CheckRangeOnLine(double start, double end, double length, const CString& label) {
  if (!std::isfinite(start) || !std::isfinite(end))
    throw Format(u"%sの範囲(地表線開始点からの長さ[m])が有限の値ではありません", label);
  if (start > end) throw LabelText(label, kEndBeforeStart);
  if (start < 0 || IsBeyondLineEnd(end, length)) throw Format(u"%sの範囲が地表線範囲を超えています", label);
}

// The checks of a lane or virtual lane beyond those of its march: volumes
// that are counts, a finite place, a range on the ground line, running
// sections within the lane, and sections long enough for their speeds and
// queues (the texts the march would throw part-way).
void CheckLane(const CTrafficLane& lane, const CString& laneLabel, bool virtualLane, double length) {
  for (int c = 0; c < EVehicleClass::kCount; ++c)
    if (lane.m_nVolume[c] < 0)
      throw Format(u"%sの%sの交通量[台/h]が負の値です", laneLabel, GetVehicleClassName(c));
  if (!std::isfinite(lane.m_dOffset)) throw Format(u"%sの道路中心からの距離[m]が有限の値ではありません", laneLabel);
  CheckRangeOnLine(lane.m_dStart, lane.m_dEnd, length, laneLabel);
  if (virtualLane) return;
  for (size_t k = 0; k < lane.m_sections.size(); ++k) {
    const CRunningSection& s = lane.m_sections[k];
    const CString label = GetSectionLabel(laneLabel, static_cast<int>(k));
    if (s.m_dStart > s.m_dEnd) throw LabelText(label, kEndBeforeStart);
    if (s.m_dStart < lane.m_dStart || s.m_dEnd > lane.m_dEnd) throw Format(u"%sの範囲が車線範囲を超えています", label);
  }
  CheckSectionTravel(lane, laneLabel);
}

bool IsFiniteBand(const CBand& band) {
  bool finite = std::isfinite(band.m_dValue);
  for (double v : band.m_dOctave) finite = finite && std::isfinite(v);
  for (double v : band.m_dThird) finite = finite && std::isfinite(v);
  return finite;
}

void CheckBand(const CBand& band, const CString& label, const char16_t* quantity) {
  if (!IsFiniteBand(band)) throw Format(u"%sの%sが有限の値ではありません", label, quantity);
}

bool IsWallKind(int kind) { return kind >= EWallKind::KnifeEdge && kind <= EWallKind::Shoulder; }

void CheckWall(const CWall& w, const CString& label) {
  const double values[] = {w.m_dStart,         w.m_dEnd,           w.m_dHorizontalOffset, w.m_dVerticalOffset,
                           w.m_dHeight,        w.m_dRightHeight,   w.m_dLeftDistance,     w.m_dRightDistance,
                           w.m_dMiddleHeight,  w.m_dTopOffset,     w.m_dEdgeCorrection};
  for (double v : values)
    if (!std::isfinite(v)) throw Format(u"%sの位置または形状が有限の値ではありません", label);
  for (const CBand* band : {&w.m_leftAbsorption, &w.m_rightAbsorption, &w.m_topAbsorption, &w.m_bottomAbsorption,
                            &w.m_startAbsorption, &w.m_endAbsorption})
    CheckBand(*band, label, u"吸音率");
  CheckBand(w.m_transmissionLoss, label, u"透過損失");
}

// The structures of a road: their ranges on the ground line of the length,
// the bands their faces take and the wall kinds of the tunnel portals,
// which choose the diffraction formula.
void CheckStructures(const CRoad& road, const CString& roadLabel, double length) {
  for (size_t t = 0; t < road.m_tunnels.size(); ++t) {
    const CTunnel& tunnel = road.m_tunnels[t];
    const CString label = Format(u"%s_トンネルNo.%d", roadLabel, static_cast<int>(t) + 1);
    CheckRangeOnLine(tunnel.m_dStart, tunnel.m_dEnd, length, label);
    if (!IsWallKind(tunnel.m_nStartPortalWallKind) || !IsWallKind(tunnel.m_nEndPortalWallKind))
      throw label + u"の坑口の壁の種類が範囲外です";
  }
  for (size_t b = 0; b < road.m_bridges.size(); ++b) {
    const CElevatedBridge& bridge = road.m_bridges[b];
    const CString label = Format(u"%s_高架No.%d", roadLabel, static_cast<int>(b) + 1);
    CheckRangeOnLine(bridge.m_dStart, bridge.m_dEnd, length, label);
    CheckBand(bridge.m_undersideAbsorption, label, u"裏面の吸音率");
  }
  for (size_t c = 0; c < road.m_canalRoads.size(); ++c) {
    const CCanalRoad& canal = road.m_canalRoads[c];
    const CString label = Format(u"%s_半地下No.%d", roadLabel, static_cast<int>(c) + 1);
    CheckRangeOnLine(canal.m_dStart, canal.m_dEnd, length, label);
    CheckBand(canal.m_surfaceAbsorption, label, u"路面の吸音率");
  }
}

void CheckBuilding(const CBuilding& b, int number) {
  bool finite = std::isfinite(b.m_dHeight);
  for (const CVertex2D& c : b.m_corners) finite = finite && std::isfinite(c.x) && std::isfinite(c.y);
  if (!finite) throw Format(u"建物No.%dの高さまたは角の座標が有限の値ではありません", number);
}

// The conditions of the calculation: the time step, which every march
// relies on, first.
void CheckConditions(const CRoadTrafficNoise& m) {
  CheckCondition(u"ユニットパターン時間間隔[s]", m.m_dTimeStep, Bound::Positive);
  CheckCondition(u"対象とする時間[s]", m.m_dTargetTime, Bound::Positive);
  CheckCondition(u"気温[℃]", m.m_dTemperature, Bound::Finite);
  CheckCondition(u"相対湿度[%]", m.m_dHumidity, Bound::Finite);
  CheckCondition(u"予測計算有効距離[m]", m.m_dEffectiveDistance, Bound::NotNegative);
  CheckCondition(u"計算対象回折壁・反射面の音源-予測点周辺長方形幅[m]", m.m_dObstacleRectWidth, Bound::NotNegative);
  CheckCondition(u"地表面矩形幅[m]", m.m_dGroundRectWidth, Bound::NotNegative);
  CheckCondition(u"反射面に接しているものとする最大距離[m]", m.m_dTouchDistance, Bound::NotNegative);
}

// The prediction points, and the divisions of a grid.
void CheckPoints(const CCalcInfo& info) {
  const int mode = info.m_nMode;
  if (mode == EPredictionMode::Single) {
    if (!IsFinitePoint(info.m_point.m_ptPosition)) throw CString(u"予測点の座標が有限の値ではありません");
    return;
  }
  const std::vector<CPredictivePoint>& points = mode == EPredictionMode::Multiple ? info.m_points : info.m_gridPoints;
  if (mode != EPredictionMode::Multiple) {
    if (!(info.m_nDivV >= 1 && info.m_nDivH >= 1))
      throw Format(u"格子の縦分割数(%d)と横分割数(%d)が1以上ではありません", info.m_nDivV, info.m_nDivH);
    const long long expected =
        (static_cast<long long>(info.m_nDivH) + 1) * (static_cast<long long>(info.m_nDivV) + 1);
    if (static_cast<long long>(points.size()) != expected)
      throw Format(u"格子状の予測点の数(%d)が分割数から決まる数(%d)と一致しません", points.size(), expected);
  }
  for (size_t i = 0; i < points.size(); ++i)
    if (!IsFinitePoint(points[i].m_ptPosition))
      throw Format(u"予測点[%d/%d]の座標が有限の値ではありません", i + 1, points.size());
}

// Ground line g: its shape, its bands, its walls, and its roads with their
// structures, lanes and elevated roads.
void CheckGroundLine(const CRoadTrafficNoise& model, size_t g) {
  const CGroundLine& groundLine = model.m_groundLines[g];
  const int gi = static_cast<int>(g);
  const CString groundLabel = Format(u"地表線No.%d", gi + 1);
  for (const CVector3D& p : groundLine.m_polyline.m_points)
    if (!IsFinitePoint(p)) throw groundLabel + u"の座標が有限の値ではありません";
  CheckGroundLineShape(groundLine.m_polyline, groundLabel);
  const double length = groundLine.m_polyline.GetLength();
  CheckBand(groundLine.m_leftAbsorption, groundLabel, u"左側の地表面の吸音率");
  CheckBand(groundLine.m_rightAbsorption, groundLabel, u"右側の地表面の吸音率");
  for (size_t w = 0; w < groundLine.m_walls.size(); ++w)
    CheckWall(groundLine.m_walls[w], Format(u"地表線No.%d_壁No.%d", gi + 1, static_cast<int>(w) + 1));
  for (size_t r = 0; r < groundLine.m_roads.size(); ++r) {
    const CRoad& road = groundLine.m_roads[r];
    const int ri = static_cast<int>(r);
    const CString roadLabel = Format(u"地表線No.%d_道路No.%d", gi + 1, ri + 1);
    if (!std::isfinite(road.m_dVerticalOffset) || !std::isfinite(road.m_dHorizontalOffset))
      throw roadLabel + u"の位置が有限の値ではありません";
    if (road.m_nPavement < EPavementKind::DenseGraded || road.m_nPavement > EPavementKind::TwoLayerPorous)
      throw Format(u"%sの舗装種別(%d)が範囲外です", roadLabel, road.m_nPavement);
    CheckStructures(road, roadLabel, length);
    for (size_t l = 0; l < road.m_lanes.size(); ++l) {
      const CTrafficLane& lane = road.m_lanes[l];
      lane.CheckMarch(gi, ri, -1, static_cast<int>(l));
      CheckLane(lane, GetLaneLabel(gi, ri, -1, static_cast<int>(l)), false, length);
    }
    for (size_t b = 0; b < road.m_bridges.size(); ++b) {
      const CElevatedBridge& bridge = road.m_bridges[b];
      if (!std::isfinite(bridge.m_dGirderHeight))
        throw Format(u"%s_高架No.%dの桁下までの高さ[m]が有限の値ではありません", roadLabel, static_cast<int>(b) + 1);
      for (size_t k = 0; k < bridge.m_virtualLanes.size(); ++k) {
        const CTrafficLane& lane = bridge.m_virtualLanes[k];
        lane.CheckMarch(gi, ri, static_cast<int>(b), static_cast<int>(k));
        CheckLane(lane, GetLaneLabel(gi, ri, static_cast<int>(b), static_cast<int>(k)), true, length);
      }
    }
  }
}

void CheckBuildings(const std::vector<CBuilding>& buildings) {
  for (size_t b = 0; b < buildings.size(); ++b) CheckBuilding(buildings[b], static_cast<int>(b) + 1);
}

}  // namespace values

// The limits: within what the editors accept.
namespace limits {

// The items of one labelled object, checked in turn; the first one outside
// its range throws.
class CItemCheck {
 public:
  explicit CItemCheck(CString label) : m_label(std::move(label)) {}

  const CItemCheck& Number(std::u16string_view item, double value, CLimits limits) const {
    if (!limits.Contains(value))
      throw Format(u"%sの%s(%.15g)が%.15g～%.15gの範囲外です", m_label, item, value, limits.lo, limits.hi);
    return *this;
  }
  const CItemCheck& Kind(std::u16string_view item, int value, int count) const {
    if (value < 0 || value >= count) throw Format(u"%sの%s(%d)が範囲外です", m_label, item, value);
    return *this;
  }
  // Every value of the band's representation in force.
  const CItemCheck& Band(std::u16string_view item, const CBand& band, CLimits limits) const {
    for (double v : band.GetActiveValues()) Number(item, v, limits);
    return *this;
  }
  const CItemCheck& Range(double start, double end) const {
    return Number(u"範囲の始点[m]", start, Limits::kStation).Number(u"範囲の終点[m]", end, Limits::kStation);
  }
  const CItemCheck& Position(const CVector3D& p, CLimits plan, CLimits height) const {
    return Number(u"X座標[m]", p.x, plan).Number(u"Y座標[m]", p.y, plan).Number(u"Z座標[m]", p.z, height);
  }

 private:
  CString m_label;
};

// Prediction points spread by a grid over the site plan may lie where no
// ground line can (the plan may be placed in a national grid): they are held
// only to bounds that keep the geometry's numbers well within range.
constexpr CLimits kGridPlanCoordinate{-1e7, 1e7};
constexpr CLimits kGridHeight{-1e5, 1e5};

void CheckConditions(const CRoadTrafficNoise& m) {
  CItemCheck(u"計算条件")
      .Number(u"ユニットパターン時間間隔[s]", m.m_dTimeStep, Limits::kTimeStep)
      .Number(u"対象とする時間[s]", m.m_dTargetTime, Limits::kTargetTime)
      .Number(u"気温[℃]", m.m_dTemperature, Limits::kTemperature)
      .Number(u"相対湿度[%]", m.m_dHumidity, Limits::kHumidity)
      .Number(u"予測計算有効距離[m]", m.m_dEffectiveDistance, Limits::kEffectiveDistance)
      .Number(u"計算対象回折壁・反射面の音源-予測点周辺長方形幅[m]", m.m_dObstacleRectWidth, Limits::kRectWidth)
      .Number(u"地表面矩形幅[m]", m.m_dGroundRectWidth, Limits::kRectWidth)
      .Number(u"反射面に接しているものとする最大距離[m]", m.m_dTouchDistance, Limits::kTouchDistance);
}

void CheckPoints(const CCalcInfo& info) {
  const CItemCheck conditions(u"計算条件");
  conditions.Kind(u"予測点個数", info.m_nMode, EPredictionMode::kCount);
  if (info.m_nMode == EPredictionMode::Single) {
    CItemCheck(u"予測点").Position(info.m_point.m_ptPosition, Limits::kPlanCoordinate, Limits::kHeight);
    return;
  }
  const bool grid = info.m_nMode != EPredictionMode::Multiple;
  if (grid) {
    conditions.Number(u"縦分割数", info.m_nDivV, Limits::kGridDivisions)
        .Number(u"横分割数", info.m_nDivH, Limits::kGridDivisions)
        .Number(u"地上高さ[m]", info.m_dHeightFrom, Limits::kGridLowerHeight);
    if (info.m_nMode == EPredictionMode::VerticalGrid)
      conditions.Number(u"地上高さの上限[m]", info.m_dHeightTo, Limits::kGridUpperHeight)
          .Number(u"鉛直格子状の水平直線の始点X[m]", info.m_dLineX1, Limits::kPlanCoordinate)
          .Number(u"鉛直格子状の水平直線の始点Y[m]", info.m_dLineY1, Limits::kPlanCoordinate)
          .Number(u"鉛直格子状の水平直線の終点X[m]", info.m_dLineX2, Limits::kPlanCoordinate)
          .Number(u"鉛直格子状の水平直線の終点Y[m]", info.m_dLineY2, Limits::kPlanCoordinate);
  }
  const std::vector<CPredictivePoint>& points = grid ? info.m_gridPoints : info.m_points;
  for (size_t i = 0; i < points.size(); ++i)
    CItemCheck(Format(u"予測点[%d/%d]", i + 1, points.size()))
        .Position(points[i].m_ptPosition, grid ? kGridPlanCoordinate : Limits::kPlanCoordinate,
                  grid ? kGridHeight : Limits::kHeight);
}

void CheckWall(const CWall& w, const CString& label) {
  CItemCheck(label)
      .Kind(u"属性", w.m_nKind, EWallKind::kCount)
      .Range(w.m_dStart, w.m_dEnd)
      .Number(u"相対水平距離[m]", w.m_dHorizontalOffset, Limits::kWallOffset)
      .Number(u"相対鉛直距離[m]", w.m_dVerticalOffset, Limits::kWallSize)
      .Number(u"壁の高さ[m]", w.m_dHeight, Limits::kWallSize)
      .Number(u"左側壁までの距離[m]", w.m_dLeftDistance, Limits::kWallSize)
      .Number(u"壁上端から壁下端までの相対水平距離[m]", w.m_dTopOffset, Limits::kWallTopOffset)
      .Number(u"右側の壁の高さ[m]", w.m_dRightHeight, Limits::kWallSize)
      .Number(u"右側壁までの距離[m]", w.m_dRightDistance, Limits::kWallSize)
      .Number(u"中間壁の高さ[m]", w.m_dMiddleHeight, Limits::kWallSize)
      .Band(u"音響透過損失[dB]", w.m_transmissionLoss, Limits::kTransmissionLoss)
      .Kind(u"左面反射タイプ", w.m_nLeftReflectionType, EReflectionType::kCount)
      .Kind(u"右面反射タイプ", w.m_nRightReflectionType, EReflectionType::kCount)
      .Band(u"左面吸音率", w.m_leftAbsorption, Limits::kAbsorption)
      .Band(u"右面吸音率", w.m_rightAbsorption, Limits::kAbsorption)
      .Band(u"上面吸音率", w.m_topAbsorption, Limits::kAbsorption)
      .Band(u"下面吸音率", w.m_bottomAbsorption, Limits::kAbsorption)
      .Band(u"始点側方面吸音率", w.m_startAbsorption, Limits::kAbsorption)
      .Band(u"終点側方面吸音率", w.m_endAbsorption, Limits::kAbsorption)
      .Number(u"先端改良遮音壁補正量Ｃdif,emb[dB]", w.m_dEdgeCorrection, Limits::kEdgeCorrection)
      .Kind(u"法面側", w.m_nSlopeSide, ESlopeSide::kCount)
      .Kind(u"法面地表面種類", w.m_nSlopeGroundKind, EGroundKind::kCount);
}

void CheckSection(const CRunningSection& s, const CString& label) {
  CItemCheck(label)
      .Kind(u"走行状態", s.m_nRunningState, ERunningState::kCount)
      .Kind(u"交通種別", s.m_nTrafficType, ETrafficType::kCount)
      .Range(s.m_dStart, s.m_dEnd)
      .Number(u"走行速度[km/h]", s.m_dSpeedStart, Limits::kSectionSpeed)
      .Number(u"終速度[km/h]", s.m_dSpeedEnd, Limits::kSectionSpeed)
      .Number(u"停止の時間[s]", s.m_dStopTime, Limits::kStopTime)
      .Number(u"信号1サイクル交通量[台/サイクル]", s.m_nCycleVolume, Limits::kCycleVolume)
      .Number(u"赤現示の時間[s]", s.m_dRedTime, Limits::kRedTime)
      .Number(u"信号1サイクル時間[s]", s.m_dCycleTime, Limits::kCycleTime)
      .Number(u"停止線の地表線開始点からの長さ[m]", s.m_dStopLine, Limits::kStation);
  // A vehicle that keeps a speed, or starts to decelerate, does so at a
  // speed the section editor accepts for the state; a crawl would make the
  // march all but endless.
  if (s.m_nRunningState != ERunningState::Accelerating)
    CItemCheck(label).Number(u"走行速度[km/h]", s.m_dSpeedStart,
                             s.m_nRunningState == ERunningState::NonSteady ? Limits::kNonSteadySpeed
                                                                           : Limits::kSteadySpeed);
}

// The fastest a vehicle of the lane is driven: the lane's own speed and
// every speed of its running sections (a virtual lane keeps its one speed).
double GetFastestSpeed(const CTrafficLane& lane) {
  double fastest = std::max(lane.m_dSpeed, 0.0);
  for (const CRunningSection& s : lane.m_sections) fastest = std::max({fastest, s.m_dSpeedStart, s.m_dSpeedEnd});
  return fastest;
}

// A lane whose vehicle moves on more than half the effective distance in
// one time step leaves a pattern of one or two sources, or none at all
// where the first step already lies beyond it: that is no level. Such a
// run is refused, naming the lane.
void CheckStepLength(const CTrafficLane& lane, const CString& laneLabel, double timeStep, double effectiveDistance) {
  const double speed = GetFastestSpeed(lane);
  const double step = speed / 3.6 * timeStep;
  if (step > effectiveDistance / 2)
    throw Format(u"%sの1時間間隔あたりの走行距離（%.1f[km/h]×%g[s]=%.1f[m]）が予測計算有効距離の半分（%g[m]）より長いので"
                 u"予測計算できません。ユニットパターン時間間隔[s]を短くしてください",
                 laneLabel, speed, timeStep, step, effectiveDistance / 2);
}

// A lane, or a virtual lane of an elevated road (its own speeds and
// breakdown range).
void CheckLane(const CTrafficLane& lane, const CString& label, bool virtualLane, const CRoadTrafficNoise& model) {
  const CItemCheck check(label);
  check.Range(lane.m_dStart, lane.m_dEnd)
      .Number(u"道路中心からの距離[m]", lane.m_dOffset, Limits::kLaneOffset)
      .Kind(u"方向", lane.m_nDirection, ELaneDirection::kCount);
  for (int c = 0; c < EVehicleClass::kCount; ++c)
    check.Number(Format(u"%sの交通量[台/h]", GetVehicleClassName(c)), lane.m_nVolume[c], Limits::kVolume);
  check.Number(u"走行速度[km/h]", lane.m_dSpeed, virtualLane ? Limits::kVirtualLaneSpeed : Limits::kLaneSpeed);
  const CLimits output = virtualLane ? Limits::kStation : CLimits{0, std::numeric_limits<double>::max()};
  check.Number(u"計算内訳の範囲の始点[m]", lane.m_dOutputFrom, output)
      .Number(u"計算内訳の範囲の終点[m]", lane.m_dOutputTo, output);
  for (size_t k = 0; k < lane.m_sections.size(); ++k)
    CheckSection(lane.m_sections[k], GetSectionLabel(label, static_cast<int>(k)));
  CheckStepLength(lane, label, model.m_dTimeStep, model.m_dEffectiveDistance);
}

void CheckStructures(const CRoad& road, const CString& roadLabel) {
  for (size_t t = 0; t < road.m_tunnels.size(); ++t) {
    const CTunnel& tunnel = road.m_tunnels[t];
    const CItemCheck check(Format(u"%s_トンネルNo.%d", roadLabel, static_cast<int>(t) + 1));
    check.Range(tunnel.m_dStart, tunnel.m_dEnd)
        .Kind(u"坑口の形状", tunnel.m_nPortalShape, EPortalShape::kCount)
        .Number(u"坑口高さ[m]", tunnel.m_dPortalHeight, Limits::kPortalHeight)
        .Kind(u"始点側のトンネル坑口音の有無", tunnel.m_nStartPortalSound, EPortalSound::kCount)
        .Kind(u"終点側のトンネル坑口音の有無", tunnel.m_nEndPortalSound, EPortalSound::kCount);
    for (const auto& [distance, finish] : tunnel.m_lining)
      check.Number(u"坑口からの距離[m]", distance, Limits::kStation).Kind(u"壁面状況", finish, ELiningFinish::kCount);
  }
  for (size_t c = 0; c < road.m_canalRoads.size(); ++c) {
    const CCanalRoad& canal = road.m_canalRoads[c];
    CItemCheck(Format(u"%s_半地下No.%d", roadLabel, static_cast<int>(c) + 1))
        .Range(canal.m_dStart, canal.m_dEnd)
        .Number(u"深さ[m]", canal.m_dDepth, Limits::kCutDepth)
        .Number(u"開口幅[m]", canal.m_dOpeningWidth, Limits::kCutWidth)
        .Number(u"張り出し部厚さ[m]", canal.m_dOverhangThickness, Limits::kCutWidth)
        .Band(u"路面の吸音率", canal.m_surfaceAbsorption, Limits::kAbsorption)
        .Number(u"吸音ルーバー効果に関する補正量ΔＬlouver[dB]", canal.m_dLouverCorrection, Limits::kLouverCorrection);
  }
  for (size_t b = 0; b < road.m_bridges.size(); ++b) {
    const CElevatedBridge& bridge = road.m_bridges[b];
    CItemCheck(Format(u"%s_高架No.%d", roadLabel, static_cast<int>(b) + 1))
        .Range(bridge.m_dStart, bridge.m_dEnd)
        .Kind(u"高架裏面反射タイプ", bridge.m_nReflectionType, EReflectionType::kCount)
        .Band(u"高架裏面の吸音率", bridge.m_undersideAbsorption, Limits::kAbsorption)
        .Kind(u"高架橋種類", bridge.m_nBridgeKind, EBridgeKind::kCount)
        .Number(u"桁直下までの高さ[m]", bridge.m_dGirderHeight, Limits::kGirderHeight);
  }
}

// Every number and kind of the scene within what the editors accept:
// throws the text naming the first item outside its range,
// "<label>の<item>(<value>)が<lo>～<hi>の範囲外です", or for a kind
// "<label>の<item>(<value>)が範囲外です".
void CheckAll(const CRoadTrafficNoise& model) {
  CheckConditions(model);
  CheckPoints(model.m_calcInfo);
  for (size_t g = 0; g < model.m_groundLines.size(); ++g) {
    const CGroundLine& line = model.m_groundLines[g];
    const int gi = static_cast<int>(g);
    const CItemCheck check(Format(u"地表線No.%d", gi + 1));
    for (const CVector3D& p : line.m_polyline.m_points) check.Position(p, Limits::kPlanCoordinate, Limits::kHeight);
    check.Kind(u"矢印左側の地表面種類", line.m_nLeftGroundKind, EGroundKind::kCount)
        .Kind(u"矢印右側の地表面種類", line.m_nRightGroundKind, EGroundKind::kCount)
        .Band(u"左側の地表面の吸音率", line.m_leftAbsorption, Limits::kAbsorption)
        .Band(u"右側の地表面の吸音率", line.m_rightAbsorption, Limits::kAbsorption);
    for (size_t w = 0; w < line.m_walls.size(); ++w)
      CheckWall(line.m_walls[w], Format(u"地表線No.%d_壁No.%d", gi + 1, static_cast<int>(w) + 1));
    for (size_t r = 0; r < line.m_roads.size(); ++r) {
      const CRoad& road = line.m_roads[r];
      const int ri = static_cast<int>(r);
      const CString roadLabel = Format(u"地表線No.%d_道路No.%d", gi + 1, ri + 1);
      CItemCheck(roadLabel)
          .Number(u"地表線相対鉛直距離[m]", road.m_dVerticalOffset, Limits::kRoadOffset)
          .Number(u"地表線相対水平距離[m]", road.m_dHorizontalOffset, Limits::kRoadOffset)
          .Number(u"道路の幅[m]", road.m_dWidth, Limits::kRoadWidth)
          .Kind(u"舗装種別", road.m_nPavement, EPavementKind::kRoadCount)
          .Kind(u"道路種別", road.m_nRoadKind, ERoadKind::kCount)
          .Number(u"舗設後経過年数", road.m_dYearsAfterPaving, Limits::kYearsAfterPaving);
      for (size_t l = 0; l < road.m_lanes.size(); ++l)
        CheckLane(road.m_lanes[l], GetLaneLabel(gi, ri, -1, static_cast<int>(l)), false, model);
      CheckStructures(road, roadLabel);
      for (size_t b = 0; b < road.m_bridges.size(); ++b)
        for (size_t k = 0; k < road.m_bridges[b].m_virtualLanes.size(); ++k)
          CheckLane(road.m_bridges[b].m_virtualLanes[k],
                    GetLaneLabel(gi, ri, static_cast<int>(b), static_cast<int>(k)), true, model);
    }
  }
  for (size_t b = 0; b < model.m_buildings.size(); ++b) {
    const CBuilding& building = model.m_buildings[b];
    const CItemCheck check(Format(u"建物No.%d", static_cast<int>(b) + 1));
    check.Number(u"高さ[m]", building.m_dHeight, Limits::kBuildingHeight);
    for (const CVertex2D& c : building.m_corners)
      check.Number(u"角のX座標[m]", c.x, Limits::kPlanCoordinate).Number(u"角のY座標[m]", c.y, Limits::kPlanCoordinate);
  }
}

}  // namespace limits

}  // namespace

void CRoadTrafficNoise::CheckBeforeRun() const {
  values::CheckConditions(*this);
  values::CheckPoints(m_calcInfo);
  for (size_t g = 0; g < m_groundLines.size(); ++g) values::CheckGroundLine(*this, g);
  values::CheckBuildings(m_buildings);
  limits::CheckAll(*this);
}
