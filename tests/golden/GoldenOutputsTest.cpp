// Golden outputs: whole runs over a set of scenes with the breakdown and
// result files written, each file's byte length and 64-bit FNV-1a hash
// compared with the values stored in tests/data/golden-outputs.txt. A change
// meant only to make the calculation faster must leave every byte of every
// file as it is. Every scene runs on one worker thread and on eight, and
// both must write the stored bytes.
//
// KERODIN_GOLDEN_UPDATE=1 makes the test write the stored values from this
// build instead of comparing: only for an intended change of the output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/emission/SourceLevels.h"
#include "calc/run/RunHooks.h"
#include "docfile/DocumentFile.h"
#include "editing/PredictionSetup.h"
#include "model/CalcInfo.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/FileIO.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"
#include "support/RecordingJobSink.h"
#include "support/RunScenes.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

namespace {

constexpr char kStoredFile[] = KERODIN_TEST_DATA "/golden-outputs.txt";
constexpr char kUpdateVariable[] = "KERODIN_GOLDEN_UPDATE";

constexpr char kHeader[] =
    "# Golden outputs of whole calculation runs (tests/golden/GoldenOutputsTest.cpp):\n"
    "# per scene and file it writes, the name, the byte length and the 64-bit\n"
    "# FNV-1a hash of the file.\n"
    "#\n"
    "# A change that should leave the output alone (a faster calculation) must\n"
    "# leave every line as it is. Regenerate only after an intended change of\n"
    "# the output, and say in the commit which output changed and why:\n"
    "#   KERODIN_GOLDEN_UPDATE=1 ctest --test-dir build/test -L golden\n";

constexpr char kHowToRegenerate[] =
    "Only if this change of the output is intended, regenerate the stored values with\n"
    "  KERODIN_GOLDEN_UPDATE=1 ctest --test-dir BUILD -L golden\n"
    "and commit tests/data/golden-outputs.txt; a change meant only to be faster must not change them.";

// The 64-bit FNV-1a hash.
std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 1099511628211u;
  }
  return hash;
}

// A file written by a run, as stored: "scene/file length hash".
struct Fingerprint {
  std::string name;
  std::uint64_t length = 0;
  std::uint64_t hash = 0;
};

std::string HashText(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string Line(const Fingerprint& f) { return f.name + " " + std::to_string(f.length) + " " + HashText(f.hash); }

struct GoldenScene {
  std::string name;
  CRoadTrafficNoise model;
  bool xyz = true;  // the answer to a grid's layout question
};

// The scene's single point as the one point of a list, so that the run
// writes a result file.
CRoadTrafficNoise AsListedPoint(CRoadTrafficNoise model) {
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {model.m_calcInfo.m_point};
  return model;
}

std::vector<GoldenScene> MakeScenes() {
  // The example as the program reads it: its horizontal grid of 13 x 8
  // points 25 m by 20 m apart, x = -150 ... 150 west to east, y = -70 ...
  // 70 south to north, stored column by column from the south.
  CDocumentContents document;
  ReadDocumentFile(KERODIN_EXAMPLE_FILE, document);
  const CRoadTrafficNoise& example = document.m_model;
  std::vector<GoldenScene> scenes = {{"example", example}};

  // Its single point, which writes the breakdown only.
  CRoadTrafficNoise single = example;
  single.m_calcInfo.m_nMode = EPredictionMode::Single;
  scenes.push_back({"example-single-point", single});

  // Every source detailed at three points of the grid's column at x = 50,
  // beside the westbound lane's non-steady section: beyond the garden wall
  // (y = -50), behind the barrier (y = -10) and north of the road (y = 10).
  CRoadTrafficNoise detailed = example;
  DetailEverySource(detailed);
  const std::vector<CPredictivePoint>& grid = example.m_calcInfo.m_gridPoints;
  detailed.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  detailed.m_calcInfo.m_points = {grid.at(8 * 8 + 1), grid.at(8 * 8 + 3), grid.at(8 * 8 + 4)};
  scenes.push_back({"example-every-source", detailed});

  // A vertical grid across the road at x = -30, from y = -65 to 55 in four
  // steps and from 1.2 to 12 m above the ground in three: beyond the garden
  // wall, behind the barrier, between barrier and road, at y = 25 over the
  // plan of the block of flats (no receiver there, whatever the height) and
  // behind it. In both layouts.
  CRoadTrafficNoise vertical = example;
  CCalcInfo& info = vertical.m_calcInfo;
  info.m_nMode = EPredictionMode::VerticalGrid;
  info.m_nDivH = 4;
  info.m_nDivV = 3;
  info.m_dHeightFrom = 1.2;
  info.m_dHeightTo = 12;
  info.m_dLineX1 = info.m_dLineX2 = -30;
  info.m_dLineY1 = -65;
  info.m_dLineY2 = 55;
  GenerateVerticalGrid(info, vertical);
  scenes.push_back({"example-vertical-grid-xyz", vertical, true});
  scenes.push_back({"example-vertical-grid-matrix", vertical, false});

  // The small scenes of the run tests, every source detailed.
  for (NamedScene& s : MakeRoadFeatureScenes()) {
    CRoadTrafficNoise model = AsListedPoint(s.model);
    DetailEverySource(model);
    scenes.push_back({s.name, model});
  }
  for (int method : {0, 1}) {
    CRoadTrafficNoise model = MakeReflectingWallsScene(method);
    DetailEverySource(model);
    scenes.push_back({method == 0 ? "reflecting-walls-practical-buildings" : "reflecting-walls-detailed-buildings",
                      model});
  }
  return scenes;
}

// The ways the scenes are run: on one thread, on eight as the program
// runs them, and on eight with every source of a point shared out over the
// workers however little it costs.
struct RunWay {
  const char* name;
  int threads;
  CShareRule shareRule;
};
constexpr RunWay kRunWays[] = {
    {"1 thread", 1, CShareRule()},
    {"8 threads", 8, CShareRule()},
    {"8 threads sharing every source", 8, kShareEverySource}};
constexpr int kWayCount = static_cast<int>(std::size(kRunWays));

// Runs the scene from this thread on the workers, answering the save
// dialogs with files in the folder and a grid's layout question with the
// scene's layout; the fingerprints of the files written.
std::vector<Fingerprint> RunScene(GoldenScene& scene, const RunWay& way, const TestTempDir& dir) {
  const int threads = way.threads;
  scene.model.m_nThreadCount = threads;
  const bool single = scene.model.m_calcInfo.m_nMode == EPredictionMode::Single;
  const bool grid = scene.model.m_calcInfo.m_nMode == EPredictionMode::HorizontalGrid ||
                    scene.model.m_calcInfo.m_nMode == EPredictionMode::VerticalGrid;
  std::vector<std::string> files = {"breakdown.csv"};
  if (!single) files.push_back("result.txt");

  ScriptedUiPort ui;
  for (const std::string& file : files) ui.ExpectSaveFile(Utf8ToUtf16((dir / (scene.name + "-" + file)).string()));
  if (single) ui.ExpectMessage();
  if (grid) ui.ExpectYesNo(scene.xyz);
  RecordingJobSink sink;
  scene.model.PrepareToStart(&sink, &ui);
  RunHooks hooks;
  hooks.shareRule = way.shareRule;
  const int succeeded = RunWithHooks(scene.model, GetPropagationSourceLevels(), hooks);
  EXPECT_EQ(succeeded, 1) << Utf16ToUtf8(scene.model.m_strMessage);
  EXPECT_EQ(sink.Statuses(), std::vector<int>{static_cast<int>(ELongJobStatus::Succeeded)});
  EXPECT_EQ(ui.Unanswered(), 0u);
  if (succeeded != 1) return {};

  std::vector<Fingerprint> written;
  for (const std::string& file : files) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(dir / (scene.name + "-" + file));
    written.push_back({scene.name + "/" + file, bytes.size(), Fnv1a64(bytes)});
  }
  return written;
}

// The stored values; a line that is not "name length hash", or a name
// stored twice, fails the test.
std::vector<Fingerprint> ReadStored() {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(kStoredFile);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "The stored values cannot be read: " << e.what() << "\n" << kHowToRegenerate;
    return {};
  }
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  std::vector<Fingerprint> stored;
  std::string line;
  for (int number = 1; std::getline(text, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Fingerprint f;
    std::string hash, rest;
    if (!(fields >> f.name >> f.length >> hash) || (fields >> rest) || hash.size() != 16 ||
        hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
      ADD_FAILURE() << kStoredFile << ":" << number << ": not \"scene/file length hash\": " << line;
      continue;
    }
    f.hash = std::stoull(hash, nullptr, 16);
    if (std::any_of(stored.begin(), stored.end(), [&](const Fingerprint& s) { return s.name == f.name; }))
      ADD_FAILURE() << kStoredFile << ":" << number << ": " << f.name << " is stored twice";
    stored.push_back(f);
  }
  return stored;
}

void WriteStored(const std::vector<Fingerprint>& written) {
  std::string text = kHeader;
  for (const Fingerprint& f : written) text += Line(f) + "\n";
  WriteFileReplacing(kStoredFile, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(GoldenOutputs, EveryFileOfEverySceneIsAsStored) {
  TestTempDir dir("golden");
  // The files of each way of running the scenes.
  std::vector<Fingerprint> byWay[kWayCount];
  for (int w = 0; w < kWayCount; ++w) {
    SCOPED_TRACE(kRunWays[w].name);
    for (GoldenScene& scene : MakeScenes()) {
      SCOPED_TRACE(scene.name);
      for (const Fingerprint& f : RunScene(scene, kRunWays[w], dir)) byWay[w].push_back(f);
    }
  }
  const std::vector<Fingerprint>& written = byWay[0];

  // A run that failed has no output to compare or keep.
  ASSERT_FALSE(::testing::Test::HasFailure()) << "a run failed: the stored values are neither compared nor written";
  const char* update = std::getenv(kUpdateVariable);
  if (update != nullptr && std::string(update) == "1") {
    WriteStored(written);
    std::printf("wrote %zu golden values to %s\n", written.size(), kStoredFile);
    return;
  }

  const std::vector<Fingerprint> stored = ReadStored();
  for (int w = 0; w < kWayCount; ++w) {
    SCOPED_TRACE(kRunWays[w].name);
    for (const Fingerprint& f : byWay[w]) {
      const auto it =
          std::find_if(stored.begin(), stored.end(), [&](const Fingerprint& s) { return s.name == f.name; });
      if (it == stored.end()) {
        ADD_FAILURE() << f.name << " has no stored value (written: " << Line(f) << ").\n" << kHowToRegenerate;
      } else if (it->length != f.length || it->hash != f.hash) {
        ADD_FAILURE() << "The output changed: " << f.name << "\n  stored:  " << it->length << " bytes, hash "
                      << HashText(it->hash) << "\n  written: " << f.length << " bytes, hash " << HashText(f.hash)
                      << "\n" << kHowToRegenerate;
      }
    }
  }
  for (const Fingerprint& s : stored)
    if (std::none_of(written.begin(), written.end(), [&](const Fingerprint& f) { return f.name == s.name; }))
      ADD_FAILURE() << "A stored value belongs to no file the scenes write: " << Line(s) << "\n" << kHowToRegenerate;
}

}  // namespace
