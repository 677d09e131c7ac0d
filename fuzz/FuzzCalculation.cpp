// The whole calculation of a loaded document, run as kerodin-calc runs it:
// on the job's own entry, with a breakdown and a result file asked for and
// every message box recorded. A document that loads either computes, at
// every prediction point, a finite level from -130 dB (no sound) to 200 dB,
// with a breakdown and result in which no number is "nan" or "inf", or the
// run ends as failed with a text; never a crash, a level that is no number,
// a success after a failure text or a run refused by its checks or its work
// budget that goes on.
//
// So that one input runs in a moment, the target, not the program, bounds
// the work of a scene the run's checks and budget pass: at most three listed points
// and a grid of at most 2 x 2 points are computed (a longer list is cut, a
// larger grid becomes its corner of 2 x 2 points) and a scene whose
// vehicles would take too many march steps is skipped. The steps are
// counted as the run's work budget counts them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "calc/run/WorkBudget.h"
#include "docfile/DocumentFile.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "platform/core/Archive.h"
#include "platform/core/JobPorts.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"

namespace {

constexpr std::size_t kMaxPoints = 3;
constexpr std::size_t kMaxGridPoints = 4;  // 2 x 2
// March steps of all points together.
constexpr double kMaxSteps = 3000;

constexpr double kLowestLevel = -130;  // the level of no sound
constexpr double kHighestLevel = 200;

bool IsGridMode(int mode) { return mode != EPredictionMode::Single && mode != EPredictionMode::Multiple; }

// The points the run computes.
std::vector<CPredictivePoint*> RunPoints(CCalcInfo& info) {
  std::vector<CPredictivePoint*> points;
  if (info.m_nMode == EPredictionMode::Single) {
    points.push_back(&info.m_point);
  } else {
    for (CPredictivePoint& p : info.m_nMode == EPredictionMode::Multiple ? info.m_points : info.m_gridPoints)
      points.push_back(&p);
  }
  return points;
}

// Bounds the points of a scene the run's checks pass: a list to its first
// points, a grid to its first two points on its first two lines (a grid of
// one division each way), which the checks pass as well.
void BoundPoints(CCalcInfo& info) {
  if (info.m_nMode == EPredictionMode::Multiple && info.m_points.size() > kMaxPoints) info.m_points.resize(kMaxPoints);
  if (IsGridMode(info.m_nMode) && info.m_gridPoints.size() > kMaxGridPoints) {
    const std::size_t perLine = static_cast<std::size_t>(info.m_nDivV) + 1;
    std::vector<CPredictivePoint>& grid = info.m_gridPoints;
    grid = {grid[0], grid[1], grid[perLine], grid[perLine + 1]};
    info.m_nDivH = info.m_nDivV = 1;
  }
}

// March steps of the whole run of a scene the run's checks pass.
double CountSteps(const CRoadTrafficNoise& model, std::size_t points) {
  const double dt = model.m_dTimeStep;
  double steps = 0;
  for (const CGroundLine& g : model.m_groundLines) {
    for (const CRoad& r : g.m_roads) {
      for (const CTrafficLane& lane : r.m_lanes) steps += CountLaneSteps(lane, dt);
      for (const CElevatedBridge& b : r.m_bridges)
        for (const CTrafficLane& lane : b.m_virtualLanes) steps += CountVirtualLaneSteps(lane, dt);
    }
  }
  return steps * static_cast<double>(points);
}

// The files the run is asked to write, in the scratch folder.
std::filesystem::path BreakdownFile() { return FuzzScratchFolder() / "breakdown.csv"; }
std::filesystem::path ResultFile() { return FuzzScratchFolder() / "result.txt"; }

// A first byte of a two-byte character of code page 932.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
         c == '-';
}

// A word of ASCII letters, digits, points and signs that is how printf
// writes a value that is no number or an infinite one: "nan", "-nan",
// "inf", "-inf", in any case.
bool IsNoNumberWord(std::string word) {
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.erase(0, 1);
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return word == "nan" || word == "inf" || word == "infinity";
}

// True when a file the run wrote (code page 932 text) holds such a word.
// The characters of two bytes are skipped whole: their second byte may be
// an ASCII letter.
bool HoldsNoNumber(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string word;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    const unsigned char c = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : ' ';
    if (IsWordByte(c)) {
      word += static_cast<char>(c);
      continue;
    }
    if (IsNoNumberWord(word)) return true;
    word.clear();
    if (IsLeadByte(c)) ++i;
  }
  return false;
}

// The run's dialogs: both files asked for are written into the scratch
// folder; message boxes are kept.
class RecordingUi : public UiPort {
 public:
  explicit RecordingUi(bool xyz) : m_xyz(xyz) {}

  std::optional<CString> AskSaveFileName(const SaveFileRequest& request) override {
    return Utf8ToUtf16((request.defaultExtension == u"csv" ? BreakdownFile() : ResultFile()).string());
  }
  bool AskYesNo(const CString&) override { return m_xyz; }
  void ShowMessage(const CString& text, EMessageIcon icon) override {
    (icon == EMessageIcon::Information ? information : warnings).push_back(text);
  }

  std::vector<CString> information;
  std::vector<CString> warnings;

 private:
  bool m_xyz;
};

class RecordingSink : public JobSink {
 public:
  void PostNextStep(int step, int count) override {
    FUZZ_CHECK(step >= 1 && step <= count, "a progress step outside its count");
  }
  void PostStatus(int status) override { statuses.push_back(status); }

  std::vector<int> statuses;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDocumentContents contents;
  try {
    CArchive ar(ToBytes(data, size));
    LoadDocument(ar, contents);
  } catch (const CArchiveException&) {
    return 0;
  }
  CRoadTrafficNoise& model = contents.m_model;

  // What the run's own checks and its work budget say first; a scene they
  // pass is computed with its points bounded, and only when its march is
  // short.
  std::optional<CString> refusal;
  model.SortRoadsByHeight();
  try {
    model.CheckBeforeRun();
    CheckWorkBudget(model);
  } catch (const CString& text) {
    refusal = text;
  }
  if (!refusal) {
    BoundPoints(model.m_calcInfo);
    if (!(CountSteps(model, RunPoints(model.m_calcInfo).size()) <= kMaxSteps)) return 0;
  }
  const std::vector<CPredictivePoint*> points = RunPoints(model.m_calcInfo);

  // The result of a horizontal grid as X Y Z lines, of a vertical one as a
  // matrix.
  RecordingUi ui(model.m_calcInfo.m_nMode == EPredictionMode::HorizontalGrid);
  RecordingSink sink;
  // The files of an earlier input are not this run's.
  std::error_code ignored;
  for (const std::filesystem::path& file : {BreakdownFile(), ResultFile()}) std::filesystem::remove(file, ignored);
  model.PrepareToStart(&sink, &ui);
  LongJobThreadProc(&model);

  FUZZ_CHECK(sink.statuses.size() == 1u, "the run did not post exactly one status");
  const auto status = static_cast<ELongJobStatus>(sink.statuses.front());
  if (refusal) {
    FUZZ_CHECK(status == ELongJobStatus::Failed && model.m_strMessage == *refusal,
               "a scene the checks or the budget refuse did not fail with their text");
    return 0;
  }
  if (status == ELongJobStatus::Failed) {
    FUZZ_CHECK(!model.m_strMessage.empty() || !ui.warnings.empty(), "the run failed without a text");
    return 0;
  }
  FUZZ_CHECK(status == ELongJobStatus::Succeeded, "the run ended neither succeeded nor failed");
  FUZZ_CHECK(model.m_strMessage.empty() && ui.warnings.empty(), "the run succeeded after a failure text");
  for (const CPredictivePoint* point : points) {
    const double L = point->m_result.m_dValue;
    FUZZ_CHECK(std::isfinite(L) && L >= kLowestLevel && L <= kHighestLevel,
               "a point's level is no number or outside -130 to 200 dB");
  }
  for (const std::filesystem::path& file : {BreakdownFile(), ResultFile()})
    FUZZ_CHECK(!HoldsNoNumber(file), "the breakdown or the result holds a value that is no number or infinite");
  return 0;
}
