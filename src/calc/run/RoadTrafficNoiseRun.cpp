// The calculation run: orders the roads of every ground line by height,
// checks that the scene can be computed, asks for the breakdown file,
// computes LAeq,T at every prediction point as the energy sum of its roads'
// levels (on worker threads that only read the model: the points of a list
// or grid each on one of them, or, with fewer points than workers, the
// sources of each point shared out over them where they are dear; the
// breakdowns written in the points' order), and writes the result file or
// shows the single point's level.

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/SourceLevels.h"
#include "calc/propagation/SceneIndex.h"
#include "calc/run/BreakdownSpool.h"
#include "calc/run/OrderedWork.h"
#include "calc/run/RunHooks.h"
#include "calc/run/RunOutputs.h"
#include "calc/run/SharedPoint.h"
#include "calc/run/WorkBudget.h"
#include "model/BreakdownLines.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/Format.h"
#include "platform/core/JobPorts.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "platform/core/TextFileWriter.h"

namespace {

constexpr char16_t kNotAReceiver[] = u"予測点位置が予測対象外（地下,建物内,トンネル内,半地下道路内）です";
constexpr char16_t kLayoutQuestion[] =
    u"X Y Z形式(gnuplot標準フォーマット)で出力しますか？\n[いいえ]ならば行列形式で出力します";

const SaveFileRequest kBreakdownRequest = {u"計算内訳を出力するCSVファイル名を指定してください", u"csv",
                                           u"csv File (*.csv)|*.csv||", true};
const SaveFileRequest kResultRequest = {u"計算結果を出力するテキストファイル名を指定してください", u"txt",
                                        u"text File (*.txt)|*.txt||", true};

double Energy(double level) { return std::pow(10.0, level / 10.0); }

bool IsGridMode(int mode) { return mode != EPredictionMode::Single && mode != EPredictionMode::Multiple; }

// What a worker keeps of one point until its turn to be written: the
// writer of its breakdown, its level or its error.
struct PointSlot {
  CTextFileWriter text;
  double level = 0;
  std::exception_ptr error;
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

// One run over the model's points: its output files and how the run ends,
// and the ways of computing a single point and the points of a list or
// grid.
class CPointsRun {
 public:
  CPointsRun(CRoadTrafficNoise& model, CSourceLevelFactory& levels, const RunHooks& hooks)
      : m_model(model), m_levels(levels), m_shareRule(hooks.shareRule), m_spoolMemory(hooks.breakdownMemoryBound) {
    m_outputs.SetStopCheck([&model] { return model.IsCancelRequested(); });
    m_outputs.SetWhileReplacing(hooks.whileReplacing);
  }

  int Run();

 private:
  std::optional<CString> AskSaveFile(const SaveFileRequest& request) const {
    if (m_model.m_pUi == nullptr) return std::nullopt;
    return m_model.m_pUi->AskSaveFileName(request);
  }
  // The end of a run that did not succeed: while a cancel is asked for,
  // what is whole is kept, otherwise nothing; the status turns into
  // Cancelled by itself then.
  int Fail() {
    if (m_model.IsCancelRequested())
      m_outputs.KeepWhatIsWhole();
    else
      m_outputs.Drop();
    m_model.m_strOutcome = m_outputs.GetOutcome();
    m_model.PostStatus(ELongJobStatus::Failed);
    return 0;
  }
  // Puts the files in place. Once that has begun, the run ends as
  // finished, whatever is asked: a cancel is taken only before.
  int Succeed() {
    if (!m_model.BeginFinishing()) return Fail();
    try {
      m_outputs.Keep();
    } catch (const CFileException& e) {
      m_model.SetMessageOnce(GetWriteFailureText(e));
      return Fail();
    }
    m_model.PostStatus(ELongJobStatus::Succeeded);
    return 1;
  }

  // The single point of the prediction dialog: its level told in a message.
  int RunSinglePoint();
  // The points of a list or grid, then the result file.
  int RunListedPoints();
  int WriteResult(std::vector<CPredictivePoint>& points, bool grid);
  // The level of a point computed by `workers` workers.
  double CalcOnWorkers(CPredictivePoint& point, int workers) {
    const PointCalculation calcPoint = [this](CPredictivePoint& p, CSourceLevelFactory& sourceLevels) {
      return m_model.CalcPointLevel(p, sourceLevels);
    };
    return ::CalcOnWorkers(calcPoint, m_model, point, m_levels, workers, m_spillPlace, m_spoolMemory, m_shareRule);
  }

  CRoadTrafficNoise& m_model;
  CSourceLevelFactory& m_levels;
  CShareRule m_shareRule;
  CRunOutputs m_outputs;
  int m_depth = 0;
  int m_workers = 1;
  std::filesystem::path m_spillPlace;
  // What the points and sources computed ahead hold of the breakdown in
  // memory is bounded for the run as a whole.
  CSpoolMemory m_spoolMemory;
};

int CPointsRun::Run() {
  m_model.SortRoadsByHeight();
  try {
    m_model.CheckBeforeRun();
    CheckWorkBudget(m_model);
  } catch (const CString& text) {
    m_model.SetMessageOnce(text);
    return Fail();
  }
  // The scene does not change during the run: its index is made once.
  const CSceneIndex index(m_model);
  const CRunIndexScope indexScope(m_model, index);

  // Without a breakdown file every write is only the cancel check.
  if (const std::optional<CString> path = AskSaveFile(kBreakdownRequest)) {
    if (!m_outputs.OpenBreakdown(*path)) {
      m_model.SetMessageOnce(Format(u"出力テキストファイルオープンエラー\n(%s)", *path));
      return Fail();
    }
  }
  // Where there are fewer points than workers, the workers are shared out
  // over the points and each point's dear sources over its share; otherwise
  // each point is computed by one worker.
  m_workers = GetWorkerCount(m_model.m_nThreadCount, std::numeric_limits<int>::max());
  m_spillPlace = m_outputs.GetSpillPlace();
  return m_model.m_calcInfo.m_nMode == EPredictionMode::Single ? RunSinglePoint() : RunListedPoints();
}

int CPointsRun::RunSinglePoint() {
  CTextFileWriter& breakdown = m_outputs.breakdown;
  CPredictivePoint point = m_model.m_calcInfo.m_point;
  PreparePoint(point, m_model, breakdown, m_depth);
  try {
    point.WriteBreakdown(u"予測点", EBreakdownMode::NewLine, 0, 2);
    point.WritePosition(point.m_ptPosition);
    MoveBreakdownDepth(point, 1);
    const double L = CalcOnWorkers(point, m_workers);
    m_model.m_calcInfo.m_point.m_result.m_dValue = L;
    point.m_bBreakdownOutput = 1;
    WriteBreakdownFormat(point, EBreakdownMode::NewLine, u"予測点の等価騒音レベルLAeqT[dB]→, %.1f", L);
    MoveBreakdownDepth(point, -1);
    m_outputs.NoteWholePoints(1, 1, breakdown.Size());
    // The level is reported only once the breakdown is complete on disk.
    if (!m_model.BeginFinishing()) return Fail();
    m_outputs.Keep();
    if (m_model.m_pUi != nullptr)
      m_model.m_pUi->ShowMessage(Format(u"予測点の等価騒音レベルは%.1f[dB]です", L), EMessageIcon::Information);
  } catch (const CFileException& e) {
    m_model.SetMessageOnce(GetWriteFailureText(e));
    return Fail();
  } catch (...) {
    if (const std::optional<CString> text = CurrentErrorText(); text && m_model.m_pUi != nullptr)
      m_model.m_pUi->ShowMessage(*text, EMessageIcon::Warning);
    return Fail();
  }
  return Succeed();
}

int CPointsRun::RunListedPoints() {
  const int mode = m_model.m_calcInfo.m_nMode;
  std::vector<CPredictivePoint>& points =
      mode == EPredictionMode::Multiple ? m_model.m_calcInfo.m_points : m_model.m_calcInfo.m_gridPoints;
  const int N = static_cast<int>(points.size());
  const int threads = std::clamp(N, 1, m_workers);
  const int sourceWorkers = (m_workers + threads - 1) / threads;
  const auto levelOf = [&](CPredictivePoint& point) { return CalcOnWorkers(point, sourceWorkers); };
  // Each point is computed on a copy of its own; the model is only read
  // until every point is done. The breakdowns reach the file in the points'
  // order through the spool.
  std::vector<PointSlot> slots(static_cast<size_t>(GetTasksInFlight(threads)));
  std::optional<CBreakdownSpool> spool;
  if (m_outputs.breakdown.IsOpen())
    spool.emplace(m_outputs.breakdown, m_spillPlace, static_cast<int>(slots.size()), m_spoolMemory);
  std::vector<double> pointLevels(static_cast<size_t>(N));
  std::exception_ptr failure;
  std::optional<CString> writeFailure;
  const auto compute = [&](int i, int s) {
    PointSlot& slot = slots[static_cast<size_t>(s)];
    slot.error = nullptr;
    try {
      if (spool) slot.text.OpenToSink(spool->Begin(i, s));
      int pointDepth = 0;
      CPredictivePoint point = points[static_cast<size_t>(i)];
      PreparePoint(point, m_model, slot.text, pointDepth);
      slot.level = CalcListedPoint(point, i, N, levelOf);
      slot.text.Close();
    } catch (const CFileException& e) {
      m_model.SetMessageOnce(GetWriteFailureText(e));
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
    if (m_model.IsCancelRequested() || (slot.error && IsCancel(slot.error))) return false;
    if (slot.error) {
      failure = slot.error;
      return false;
    }
    try {
      if (spool) m_outputs.NoteWholePoints(i + 1, N, spool->Deliver(s));
    } catch (const CFileException& e) {
      writeFailure = GetWriteFailureText(e);
      return false;
    }
    pointLevels[static_cast<size_t>(i)] = slot.level;
    m_model.PostNextStep(i + 1, N);
    return true;
  };
  RunInOrder(N, threads, static_cast<int>(slots.size()), compute, deliver);
  spool.reset();
  if (writeFailure) {
    m_model.SetMessageOnce(*writeFailure);
    return Fail();
  }
  if (failure) {
    // The progress dialog shows a stored text, so the reason of the failure
    // is kept.
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      if (const std::optional<CString> text = CurrentErrorText()) m_model.SetMessageOnce(*text);
    }
    return Fail();
  }
  // A cancel that no point noticed still ends the run.
  if (m_model.IsCancelRequested()) return Fail();
  for (int i = 0; i < N; ++i) points[static_cast<size_t>(i)].m_result.m_dValue = pointLevels[static_cast<size_t>(i)];
  return WriteResult(points, IsGridMode(mode));
}

int CPointsRun::WriteResult(std::vector<CPredictivePoint>& points, bool grid) {
  try {
    m_outputs.HandOverBreakdown();
  } catch (const CFileException& e) {
    m_model.SetMessageOnce(GetWriteFailureText(e));
    return Fail();
  }
  if (const std::optional<CString> path = AskSaveFile(kResultRequest)) {
    if (!m_outputs.OpenResult(*path)) {
      m_model.SetMessageOnce(Format(u"計算結果出力テキストファイルオープンエラー\n(%s)", *path));
      return Fail();
    }
    const bool xyz = !grid || (m_model.m_pUi != nullptr && m_model.m_pUi->AskYesNo(kLayoutQuestion));
    try {
      WriteResultFile(m_model, m_outputs.result, points, m_depth, grid, xyz);
    } catch (...) {
      return Fail();
    }
    m_outputs.NoteResultWhole();
  }
  return Succeed();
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

int CRoadTrafficNoise::Run(CSourceLevelFactory& levels) { return RunWithHooks(*this, levels, RunHooks()); }

int RunWithHooks(CRoadTrafficNoise& model, CSourceLevelFactory& levels, const RunHooks& hooks) {
  return CPointsRun(model, levels, hooks).Run();
}
