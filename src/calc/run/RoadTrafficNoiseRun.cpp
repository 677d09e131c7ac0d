// The calculation run: orders the roads of every ground line by height,
// checks that the scene can be computed, asks for the breakdown file,
// computes LAeq,T at every prediction point as the energy sum of its roads'
// levels (on worker threads that only read the model: the points of a list
// or grid each on one of them, or, with fewer points than workers, the
// sources of each point shared out over them; the breakdowns written in the
// points' order), and writes the result file or shows the single point's
// level.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/March.h"
#include "calc/emission/SourceLevels.h"
#include "calc/propagation/SceneIndex.h"
#include "calc/run/BreakdownSpool.h"
#include "calc/run/InputLimitChecks.h"
#include "calc/run/OrderedWork.h"
#include "calc/run/SharedPoint.h"
#include "calc/run/WorkBudget.h"
#include "model/Band.h"
#include "model/BreakdownLines.h"
#include "model/Building.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/EnumNames.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "model/Wall.h"
#include "platform/core/Format.h"
#include "platform/core/JobPorts.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "platform/core/TextFileWriter.h"

namespace {

constexpr char16_t kWriteFailed[] = u"テキストファイル出力失敗!";
constexpr char16_t kNotAReceiver[] = u"予測点位置が予測対象外（地下,建物内,トンネル内,半地下道路内）です";
constexpr char16_t kLayoutQuestion[] =
    u"X Y Z形式(gnuplot標準フォーマット)で出力しますか？\n[いいえ]ならば行列形式で出力します";

const SaveFileRequest kBreakdownRequest = {u"計算内訳を出力するCSVファイル名を指定してください", u"csv",
                                           u"csv File (*.csv)|*.csv||", true};
const SaveFileRequest kResultRequest = {u"計算結果を出力するテキストファイル名を指定してください", u"txt",
                                        u"text File (*.txt)|*.txt||", true};

double Energy(double level) { return std::pow(10.0, level / 10.0); }

std::filesystem::path ToPath(const CString& path) { return std::filesystem::path(Utf16ToUtf8(path)); }

bool IsGridMode(int mode) { return mode != EPredictionMode::Single && mode != EPredictionMode::Multiple; }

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

// Sets what a point needs to be computed and to write: the job, the file,
// the run's depth counter and copies of four calculation conditions.
void PreparePoint(CPredictivePoint& point, CRoadTrafficNoise& model, CTextFileWriter& file, int& depth) {
  point.m_pJob = &model;
  point.m_pBreakdownFile = &file;
  point.m_pBreakdownDepth = &depth;
  point.m_dTouchDistance = model.m_dTouchDistance;
  point.m_dObstacleRectWidth = model.m_dObstacleRectWidth;
  point.m_dGroundRectWidth = model.m_dGroundRectWidth;
  point.m_dEffectiveDistance = model.m_dEffectiveDistance;
  // A run that was cancelled may have left the output off.
  point.m_bBreakdownOutput = 1;
}

// What a worker keeps of one point until its turn to be written: the
// writer of its breakdown, its level or its error.
struct PointSlot {
  CTextFileWriter text;
  double level = 0;
  std::exception_ptr error;
};

// The run's output files and what becomes of them. They are written beside
// their targets and replace them only when whole: a run that succeeds
// replaces both, a run that fails neither; a cancelled run keeps the
// breakdown's points written whole and a result written whole. What became
// of each file is told with the end of the run.
class CRunOutputs {
 public:
  CTextFileWriter breakdown, result;

  // Opens the file of the path the user gave; false when it cannot be.
  bool OpenBreakdown(const CString& path) { return Open(breakdown, m_breakdownPath, path); }
  bool OpenResult(const CString& path) { return Open(result, m_resultPath, path); }
  // Where the files of points computed ahead are made: beside the
  // breakdown, on its disk; in the temporary folder when the breakdown is a
  // device or a pipe, whose folder takes no files.
  std::filesystem::path GetSpillPlace() const {
    if (breakdown.IsReplacing()) return ToPath(m_breakdownPath);
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return (error ? std::filesystem::path("/tmp") : temp) / "kerodin-breakdown";
  }

  // The breakdown holds `points` of `count` points whole, in `bytes` bytes.
  void NoteWholePoints(int points, int count, std::uint64_t bytes) {
    m_wholePoints = points;
    m_pointCount = count;
    m_wholeBytes = bytes;
  }
  void NoteResultWhole() { m_resultWhole = true; }

  // Replaces both targets. Raises CFileException; what was replaced by
  // then is told.
  void Keep() {
    m_keptBreakdown |= Replace(breakdown, m_breakdownPath);
    m_keptResult |= Replace(result, m_resultPath);
    Tell();
  }
  // Replaces neither target.
  void Drop() {
    breakdown.Discard();
    result.Discard();
    Tell();
  }
  // The breakdown cut at its last whole point, when it has one, and the
  // result when it is whole replace their targets; the rest is dropped.
  void KeepWhatIsWhole() {
    try {
      if (breakdown.IsOpen() && m_wholePoints > 0 && breakdown.TruncateTo(m_wholeBytes))
        m_keptBreakdown |= Replace(breakdown, m_breakdownPath);
      if (m_resultWhole) m_keptResult |= Replace(result, m_resultPath);
    } catch (const CFileException&) {
    }
    Drop();
  }

  // What became of the files the user asked for, a line or two each.
  CString GetOutcome() const { return m_outcome; }

 private:
  static bool Open(CTextFileWriter& writer, CString& stored, const CString& path) {
    stored = path;
    return writer.Open(ToPath(path));
  }
  // Whether the writer, still open, now replaced its target (a file
  // replaced before stays so).
  static bool Replace(CTextFileWriter& writer, const CString& path) {
    if (path.empty() || !writer.IsOpen()) return false;
    writer.Close();
    return true;
  }
  void Tell() {
    m_outcome.clear();
    if (!m_breakdownPath.empty()) {
      if (!m_keptBreakdown)
        Line(u"計算内訳ファイルは書き換えていません.", m_breakdownPath);
      else if (m_wholePoints < m_pointCount)
        Line(Format(u"計算内訳ファイルには予測点[%d/%d]までを出力しました.", m_wholePoints, m_pointCount),
             m_breakdownPath);
      else
        Line(u"計算内訳ファイルを出力しました.", m_breakdownPath);
    }
    if (!m_resultPath.empty())
      Line(m_keptResult ? u"計算結果ファイルを出力しました." : u"計算結果ファイルは書き換えていません.", m_resultPath);
  }
  void Line(const CString& text, const CString& path) {
    if (!m_outcome.empty()) m_outcome += u"\n";
    m_outcome += text + u"\n(" + path + u")";
  }

  CString m_breakdownPath, m_resultPath;
  int m_wholePoints = 0, m_pointCount = 0;
  std::uint64_t m_wholeBytes = 0;
  bool m_resultWhole = false;
  bool m_keptBreakdown = false, m_keptResult = false;
  CString m_outcome;
};

// Whether the error is the cancel of the job (int -1, as every write and
// every step of a march throws it).
bool IsCancel(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (int code) {
    return code == -1;
  } catch (...) {
    return false;
  }
}

// The text of a calculation error in flight, if it is one.
std::optional<CString> CurrentErrorText() {
  try {
    throw;
  } catch (const CString& text) {
    return text;
  } catch (...) {
    return std::nullopt;
  }
}

// The result file: per point its position and level (XYZ), or the levels of
// a grid as a matrix.
void WriteResultFile(CRoadTrafficNoise& model, CTextFileWriter& file, std::vector<CPredictivePoint>& points,
                     int& depth, bool grid, bool xyz) {
  // Lines that belong to no one point (the header, the line ends) are
  // written through a point of their own with the same handles.
  CPredictivePoint writer;
  PreparePoint(writer, model, file, depth);
  const size_t perLine = static_cast<size_t>(model.m_calcInfo.m_nDivV) + 1;

  if (xyz) {
    writer.WriteBreakdown(u"# 予測点X[m] Y[m] 等価騒音レベルLAeqT[dB] 予測点Z[m]", EBreakdownMode::Raw);
    for (size_t i = 0; i < points.size(); ++i) {
      CPredictivePoint& point = points[i];
      PreparePoint(point, model, file, depth);
      const CVector3D& P = point.m_ptPosition;
      point.WriteBreakdown(Format(u"%.3f %.3f %.1f %.3f", P.x, P.y, point.m_result.m_dValue, P.z), EBreakdownMode::Raw,
                           1);
      // An empty line after each stored line of a grid.
      if (grid && (i + 1) % perLine == 0) writer.WriteBreakdown(u"", EBreakdownMode::Raw, 1);
    }
    writer.WriteBreakdown(u"", EBreakdownMode::Raw, 1);
    return;
  }

  // The matrix: text line k holds the k-th point of every stored line.
  const size_t lines = static_cast<size_t>(model.m_calcInfo.m_nDivH) + 1;
  for (size_t k = 0; k < perLine; ++k) {
    for (size_t c = 0; c < lines; ++c) {
      CPredictivePoint& point = points.at(c * perLine + k);
      PreparePoint(point, model, file, depth);
      point.WriteBreakdown(Format(u" %.1f", point.m_result.m_dValue), EBreakdownMode::Append);
    }
    writer.WriteBreakdown(u"", EBreakdownMode::Raw, 1);
  }
}

// Point `index` of the `count` points of a list or grid, prepared for the
// run: its breakdown block and its level (from levelOf), which it also
// receives.
double CalcListedPoint(CPredictivePoint& point, int index, int count,
                       const std::function<double(CPredictivePoint&)>& levelOf) {
  point.WriteBreakdown(Format(u"予測点[%d/%d]", index + 1, count), EBreakdownMode::NewLine, index == 0 ? 0 : 1, 2);
  point.WritePosition(point.m_ptPosition);
  MoveBreakdownDepth(point, 1);
  const double L = levelOf(point);
  point.m_result.m_dValue = L;
  WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"予測点[%d/%d], 等価騒音レベルLAeqT[dB]→, %.1f", index + 1,
                       count, L);
  MoveBreakdownDepth(point, -1);
  return L;
}

}  // namespace

void CRoadTrafficNoise::SortRoadsByHeight() {
  // Offsets that are no number go last, so the order stays a strict one.
  auto lower = [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); };
  for (CGroundLine& g : m_groundLines) {
    if (g.m_roads.size() < 2) continue;
    std::vector<std::pair<double, size_t>> order;
    for (size_t i = 0; i < g.m_roads.size(); ++i) order.emplace_back(g.m_roads[i].m_dVerticalOffset, i);
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return lower(a.first, b.first); });
    // Roads already in order are left as they are: a model sorted before
    // the run is only read here, so views may go on drawing it.
    bool unchanged = true;
    for (size_t i = 0; i < order.size(); ++i) unchanged = unchanged && order[i].second == i;
    if (unchanged) continue;
    std::vector<CRoad> sorted;
    sorted.reserve(order.size());
    for (const auto& entry : order) sorted.push_back(g.m_roads[entry.second]);
    g.m_roads.swap(sorted);
  }
}

void CRoadTrafficNoise::CheckBeforeRun() const {
  CheckCondition(u"ユニットパターン時間間隔[s]", m_dTimeStep, Bound::Positive);
  CheckCondition(u"対象とする時間[s]", m_dTargetTime, Bound::Positive);
  CheckCondition(u"気温[℃]", m_dTemperature, Bound::Finite);
  CheckCondition(u"相対湿度[%]", m_dHumidity, Bound::Finite);
  CheckCondition(u"予測計算有効距離[m]", m_dEffectiveDistance, Bound::NotNegative);
  CheckCondition(u"計算対象回折壁・反射面の音源-予測点周辺長方形幅[m]", m_dObstacleRectWidth, Bound::NotNegative);
  CheckCondition(u"地表面矩形幅[m]", m_dGroundRectWidth, Bound::NotNegative);
  CheckCondition(u"反射面に接しているものとする最大距離[m]", m_dTouchDistance, Bound::NotNegative);

  const int mode = m_calcInfo.m_nMode;
  if (mode == EPredictionMode::Single) {
    if (!IsFinitePoint(m_calcInfo.m_point.m_ptPosition)) throw CString(u"予測点の座標が有限の値ではありません");
  } else {
    const std::vector<CPredictivePoint>& points =
        mode == EPredictionMode::Multiple ? m_calcInfo.m_points : m_calcInfo.m_gridPoints;
    if (IsGridMode(mode)) {
      if (!(m_calcInfo.m_nDivV >= 1 && m_calcInfo.m_nDivH >= 1))
        throw Format(u"格子の縦分割数(%d)と横分割数(%d)が1以上ではありません", m_calcInfo.m_nDivV, m_calcInfo.m_nDivH);
      const long long expected =
          (static_cast<long long>(m_calcInfo.m_nDivH) + 1) * (static_cast<long long>(m_calcInfo.m_nDivV) + 1);
      if (static_cast<long long>(points.size()) != expected)
        throw Format(u"格子状の予測点の数(%d)が分割数から決まる数(%d)と一致しません", points.size(), expected);
    }
    for (size_t i = 0; i < points.size(); ++i)
      if (!IsFinitePoint(points[i].m_ptPosition))
        throw Format(u"予測点[%d/%d]の座標が有限の値ではありません", i + 1, points.size());
  }

  for (size_t g = 0; g < m_groundLines.size(); ++g) {
    const CGroundLine& groundLine = m_groundLines[g];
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
        lane.CheckMarch(m_dTimeStep, gi, ri, -1, static_cast<int>(l));
        CheckLane(lane, GetLaneLabel(gi, ri, -1, static_cast<int>(l)), false, length);
      }
      for (size_t b = 0; b < road.m_bridges.size(); ++b) {
        const CElevatedBridge& bridge = road.m_bridges[b];
        if (!std::isfinite(bridge.m_dGirderHeight))
          throw Format(u"%s_高架No.%dの桁下までの高さ[m]が有限の値ではありません", roadLabel, static_cast<int>(b) + 1);
        for (size_t k = 0; k < bridge.m_virtualLanes.size(); ++k) {
          const CTrafficLane& lane = bridge.m_virtualLanes[k];
          lane.CheckMarch(m_dTimeStep, gi, ri, static_cast<int>(b), static_cast<int>(k));
          CheckLane(lane, GetLaneLabel(gi, ri, static_cast<int>(b), static_cast<int>(k)), true, length);
        }
      }
    }
  }
  for (size_t b = 0; b < m_buildings.size(); ++b) CheckBuilding(m_buildings[b], static_cast<int>(b) + 1);
  CheckInputLimits(*this);
}

double CRoadTrafficNoise::CalcPointLevel(CPredictivePoint& point, CSourceLevelFactory& levels) const {
  double groundHeight;
  if (!IsValidPredictionPoint(point.m_ptPosition, groundHeight)) {
    point.m_bBreakdownOutput = 1;
    point.WriteBreakdown(kNotAReceiver, EBreakdownMode::NewLine, 1);
    return kNoSoundLevel;
  }

  double E = 0;
  for (size_t g = 0; g < m_groundLines.size(); ++g) {
    for (size_t r = 0; r < m_groundLines[g].m_roads.size(); ++r) {
      point.m_nCurGroundLine = static_cast<int>(g);
      point.m_nCurRoad = static_cast<int>(r);
      point.m_nCurBridge = -1;
      point.m_nCurLane = -1;
      const int gNumber = static_cast<int>(g) + 1, rNumber = static_cast<int>(r) + 1;
      point.m_bBreakdownOutput = 1;
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"地表線No.%d_道路No.%d", gNumber, rNumber);
      MoveBreakdownDepth(point, 1);
      const CRoad& road = m_groundLines[g].m_roads[r];
      const std::unique_ptr<CSourceLevelPort> port = levels.MakePort(*this, road, point);
      const double L = road.CalcLevel(point, *this, *port);
      point.m_bBreakdownOutput = 1;
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"地表線No.%d_道路No.%d, 等価騒音レベルLAeqT[dB]→, %.1f", gNumber,
                           rNumber, L);
      MoveBreakdownDepth(point, -1);
      // Every road adds, a silent one its 10^-13.
      E += Energy(L);
    }
  }
  return E > 0 ? 10.0 * std::log10(E) : kNoSoundLevel;
}

int CRoadTrafficNoise::Run() { return Run(GetPropagationSourceLevels()); }

int CRoadTrafficNoise::Run(CSourceLevelFactory& levels) {
  auto askSaveFile = [this](const SaveFileRequest& request) -> std::optional<CString> {
    if (m_pUi == nullptr) return std::nullopt;
    return m_pUi->AskSaveFileName(request);
  };
  CRunOutputs outputs;
  // The end of a run that did not succeed: while a cancel is asked for,
  // what is whole is kept, otherwise nothing; the status turns into
  // Cancelled by itself then.
  auto fail = [&] {
    if (IsCancelRequested())
      outputs.KeepWhatIsWhole();
    else
      outputs.Drop();
    m_strOutcome = outputs.GetOutcome();
    PostStatus(ELongJobStatus::Failed);
    return 0;
  };
  auto succeed = [&] {
    if (IsCancelRequested()) return fail();
    try {
      outputs.Keep();
    } catch (const CFileException&) {
      SetMessageOnce(kWriteFailed);
      return fail();
    }
    PostStatus(ELongJobStatus::Succeeded);
    return 1;
  };

  SortRoadsByHeight();
  try {
    CheckBeforeRun();
    CheckWorkBudget(*this);
  } catch (const CString& text) {
    SetMessageOnce(text);
    return fail();
  }
  // The scene does not change during the run: its index is made once.
  const CSceneIndex index(*this);
  const CRunIndexScope indexScope(*this, index);

  // Without a breakdown file every write is only the cancel check.
  CTextFileWriter& breakdown = outputs.breakdown;
  if (const std::optional<CString> path = askSaveFile(kBreakdownRequest)) {
    if (!outputs.OpenBreakdown(*path)) {
      SetMessageOnce(Format(u"出力テキストファイルオープンエラー\n(%s)", *path));
      return fail();
    }
  }
  int depth = 0;
  const int mode = m_calcInfo.m_nMode;
  // Where there are fewer points than workers, the workers are shared out
  // over the points and each point's sources over its share; otherwise each
  // point is computed by one worker. What the points and sources computed
  // ahead hold of the breakdown in memory is bounded for the run as a
  // whole.
  const int workers = GetWorkerCount(m_nThreadCount, std::numeric_limits<int>::max());
  const std::filesystem::path spillPlace = outputs.GetSpillPlace();
  CSpoolMemory spoolMemory(kBreakdownMemoryBound);
  const PointCalculation calcPoint = [this](CPredictivePoint& point, CSourceLevelFactory& sourceLevels) {
    return CalcPointLevel(point, sourceLevels);
  };

  if (mode == EPredictionMode::Single) {
    CPredictivePoint point = m_calcInfo.m_point;
    PreparePoint(point, *this, breakdown, depth);
    try {
      point.WriteBreakdown(u"予測点", EBreakdownMode::NewLine, 0, 2);
      point.WritePosition(point.m_ptPosition);
      MoveBreakdownDepth(point, 1);
      const double L = CalcOnWorkers(calcPoint, *this, point, levels, workers, spillPlace, spoolMemory);
      m_calcInfo.m_point.m_result.m_dValue = L;
      point.m_bBreakdownOutput = 1;
      WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"予測点の等価騒音レベルLAeqT[dB]→, %.1f", L);
      MoveBreakdownDepth(point, -1);
      outputs.NoteWholePoints(1, 1, breakdown.Size());
      // The level is reported only once the breakdown is complete on disk.
      outputs.Keep();
      if (m_pUi != nullptr) m_pUi->ShowMessage(Format(u"予測点の等価騒音レベルは%.1f[dB]です", L), EMessageIcon::Information);
    } catch (const CFileException&) {
      SetMessageOnce(kWriteFailed);
      return fail();
    } catch (...) {
      if (const std::optional<CString> text = CurrentErrorText(); text && m_pUi != nullptr)
        m_pUi->ShowMessage(*text, EMessageIcon::Warning);
      return fail();
    }
    return succeed();
  }

  std::vector<CPredictivePoint>& points = mode == EPredictionMode::Multiple ? m_calcInfo.m_points : m_calcInfo.m_gridPoints;
  const int N = static_cast<int>(points.size());
  const int threads = std::clamp(N, 1, workers);
  const int sourceWorkers = (workers + threads - 1) / threads;
  const auto levelOf = [&](CPredictivePoint& point) {
    return CalcOnWorkers(calcPoint, *this, point, levels, sourceWorkers, spillPlace, spoolMemory);
  };
  // Each point is computed on a copy of its own; the model is only read
  // until every point is done. The breakdowns reach the file in the points'
  // order through the spool.
  std::vector<PointSlot> slots(static_cast<size_t>(GetTasksInFlight(threads)));
  std::optional<CBreakdownSpool> spool;
  if (breakdown.IsOpen())
    spool.emplace(breakdown, spillPlace, static_cast<int>(slots.size()), spoolMemory);
  std::vector<double> pointLevels(static_cast<size_t>(N));
  std::exception_ptr failure;
  bool writeFailed = false;
  const auto compute = [&](int i, int s) {
    PointSlot& slot = slots[static_cast<size_t>(s)];
    slot.error = nullptr;
    try {
      if (spool) slot.text.OpenToSink(spool->Begin(i, s));
      int pointDepth = 0;
      CPredictivePoint point = points[static_cast<size_t>(i)];
      PreparePoint(point, *this, slot.text, pointDepth);
      slot.level = CalcListedPoint(point, i, N, levelOf);
      slot.text.Close();
    } catch (const CFileException&) {
      SetMessageOnce(kWriteFailed);
      slot.error = std::current_exception();
    } catch (...) {
      slot.error = std::current_exception();
    }
  };
  // In the points' order: the rest of the breakdown of each, then its
  // progress. Once cancel is asked for, no point is written; the first
  // failed point ends the run.
  const auto deliver = [&](int i, int s) {
    PointSlot& slot = slots[static_cast<size_t>(s)];
    if (IsCancelRequested() || (slot.error && IsCancel(slot.error))) return false;
    if (slot.error) {
      failure = slot.error;
      return false;
    }
    try {
      if (spool) outputs.NoteWholePoints(i + 1, N, spool->Deliver(s));
    } catch (const CFileException&) {
      writeFailed = true;
      return false;
    }
    pointLevels[static_cast<size_t>(i)] = slot.level;
    PostNextStep(i + 1, N);
    return true;
  };
  RunInOrder(N, threads, static_cast<int>(slots.size()), compute, deliver);
  spool.reset();
  if (writeFailed) {
    SetMessageOnce(kWriteFailed);
    return fail();
  }
  if (failure) {
    // The progress dialog shows a stored text, so the reason of the failure
    // is kept.
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      if (const std::optional<CString> text = CurrentErrorText()) SetMessageOnce(*text);
    }
    return fail();
  }
  // A cancel that no point noticed still ends the run.
  if (IsCancelRequested()) return fail();
  for (int i = 0; i < N; ++i) points[static_cast<size_t>(i)].m_result.m_dValue = pointLevels[static_cast<size_t>(i)];

  if (const std::optional<CString> path = askSaveFile(kResultRequest)) {
    if (!outputs.OpenResult(*path)) {
      SetMessageOnce(Format(u"計算結果出力テキストファイルオープンエラー\n(%s)", *path));
      return fail();
    }
    const bool grid = IsGridMode(mode);
    const bool xyz = !grid || (m_pUi != nullptr && m_pUi->AskYesNo(kLayoutQuestion));
    try {
      WriteResultFile(*this, outputs.result, points, depth, grid, xyz);
    } catch (...) {
      return fail();
    }
    outputs.NoteResultWhole();
  }
  return succeed();
}
