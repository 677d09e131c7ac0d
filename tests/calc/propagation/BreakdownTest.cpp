#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "calc/BreakdownCapture.h"
#include "calc/propagation/RectObstacle.h"
#include "model/Band.h"
#include "model/PredictivePoint.h"
#include "platform/core/LongJob.h"
#include "platform/core/TextFileWriter.h"
#include "support/Cp932Text.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using breakdown_capture::IdleJob;

// The int a call throws, or 0 when it returns.
template <class F>
int ThrownInt(F&& call) {
  try {
    call();
  } catch (int e) {
    return e;
  }
  return 0;
}

// A point wired to a job, a depth counter and an open breakdown file, as the
// run wires it.
class BreakdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_file.Open(m_dir / "breakdown.csv"));
    m_point.m_pBreakdownFile = &m_file;
    m_point.m_pBreakdownDepth = &m_depth;
    m_point.m_pJob = &m_job;
  }
  void TearDown() override {
    if (m_file.IsOpen()) m_file.Close();
  }

  // Closes the file and returns its bytes.
  std::string Bytes() {
    m_file.Close();
    return ReadBytes(m_dir / "breakdown.csv");
  }

  // Starts the file afresh for the next case of a table.
  void Reopen() {
    if (m_file.IsOpen()) m_file.Close();
    ASSERT_TRUE(m_file.Open(m_dir / "breakdown.csv"));
  }

  TestTempDir m_dir{"breakdown"};
  CTextFileWriter m_file;
  int m_depth = 0;
  IdleJob m_job;
  CPredictivePoint m_point;
};

TEST_F(BreakdownTest, NestedBlocksWriteDepthCellsAndMarkers) {
  // A point block holding a road block holding a lane line with a value, and
  // the road's result line, as the run nests them.
  m_point.WriteBreakdown(u"予測点", EBreakdownMode::NewLine, 0, 2);
  ++m_depth;
  m_point.WriteBreakdown(u"road", EBreakdownMode::NewLine, 1);
  ++m_depth;
  m_point.WriteBreakdown(u"lane", EBreakdownMode::NewLine, 1);
  m_point.WriteBreakdown(u", L→, 1.5", EBreakdownMode::Append);
  --m_depth;
  m_point.WriteBreakdown(u"result", EBreakdownMode::NewLine, 1);
  --m_depth;
  EXPECT_EQ(Bytes(),
            "\x81\x9A\x97\x5C\x91\xAA\x93\x5F"   // ★予測点
            "\r\n , \x81\x9Froad"                // depth 1: ◆
            "\r\n , , \x81\xA1lane, L\x81\xA8, 1.5"  // depth 2: ■, then the appended cell
            "\r\n , \x81\x9Fresult");
}

struct NewLineCase {
  int depth;
  int lineBreaks;
  int reset;
  const char* bytes;  // UTF-8 of the file, converted to code page 932
  int depthAfter;
};

TEST_F(BreakdownTest, NewLineWriteAtEachDepth) {
  const NewLineCase cases[] = {
      {0, 1, 0, "\r\n★x", 0},
      {1, 0, 0, " , ◆x", 1},
      {3, 1, 0, "\r\n , , , ▲x", 3},
      {13, 0, 0, " , , , , , , , , , , , , , ・x", 13},
      {14, 0, 0, " , , , , , , , , , , , , , , ★x", 14},
      {15, 2, 0, "\r\n\r\n , , , , , , , , , , , , , , , ◆x", 15},
      // Reset code 2 writes at depth 0 and leaves the depth there; other
      // codes leave it.
      {5, 1, 2, "\r\n★x", 0},
      {2, 0, 1, " , , ■x", 2},
      // A negative depth is written and stored as 0.
      {-3, 0, 0, "★x", 0},
  };
  for (const NewLineCase& c : cases) {
    SCOPED_TRACE(c.depth);
    Reopen();
    m_depth = c.depth;
    m_point.WriteBreakdown(u"x", EBreakdownMode::NewLine, c.lineBreaks, c.reset);
    EXPECT_EQ(Bytes(), ToCp932(c.bytes));
    EXPECT_EQ(m_depth, c.depthAfter);
  }
}

TEST_F(BreakdownTest, RawAndAppendWriteTheTextUnchanged) {
  struct Case {
    int mode;
    int lineBreaks;
    int reset;
    const char* bytes;
  };
  // At depth 3: neither mode writes cells or a marker, and neither resets.
  const Case cases[] = {
      {EBreakdownMode::Raw, 0, 0, "1.0 2.0"},
      {EBreakdownMode::Raw, 2, 2, "\r\n\r\n1.0 2.0"},
      {EBreakdownMode::Append, 3, 2, "1.0 2.0"},
      {7, 1, 2, "1.0 2.0"},  // any other mode appends
      {-1, 1, 0, "1.0 2.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Reopen();
    m_depth = 3;
    m_point.WriteBreakdown(u"1.0 2.0", c.mode, c.lineBreaks, c.reset);
    EXPECT_EQ(Bytes(), ToCp932(c.bytes));
    EXPECT_EQ(m_depth, 3);
  }
}

TEST_F(BreakdownTest, OutputOffWritesNothingButStillResetsAndClamps) {
  m_point.m_bBreakdownOutput = 0;
  m_depth = 4;
  m_point.WriteBreakdown(u"x", EBreakdownMode::NewLine, 1, 2);
  EXPECT_EQ(m_depth, 0);
  m_depth = -2;
  m_point.WriteBreakdown(u"x", EBreakdownMode::NewLine, 1);
  EXPECT_EQ(m_depth, 0);
  m_depth = 3;
  m_point.WriteBreakdown(u"x", EBreakdownMode::Raw, 2, 2);
  m_point.WriteBreakdown(u"x", EBreakdownMode::Append);
  EXPECT_EQ(m_depth, 3);
  CBand band;
  band.m_nType = EBandType::ThirdOctave;
  m_point.WriteBand(band);
  m_point.WritePosition(CVector3D(1, 2, 3));
  m_point.WriteRectObstacle(CRectObstacle());

  // Switched back on, the next line is the first in the file.
  m_point.m_bBreakdownOutput = 1;
  m_point.WriteBreakdown(u"y", EBreakdownMode::NewLine, 0);
  EXPECT_EQ(Bytes(), ToCp932(" , , , ▲y"));
}

TEST_F(BreakdownTest, WithoutAJobNothingIsWrittenOrChecked) {
  m_point.m_pJob = nullptr;
  m_depth = -1;
  m_point.WriteBreakdown(u"x", EBreakdownMode::NewLine, 1, 2);
  m_point.WriteBreakdown(u"x", EBreakdownMode::Raw, 1);
  m_point.WritePosition(CVector3D(1, 2, 3));
  m_point.WriteBand(CBand());
  EXPECT_EQ(m_depth, -1);
  EXPECT_EQ(Bytes(), "");
}

TEST_F(BreakdownTest, CancelThrowsMinusOneWithOrWithoutFileOrOutput) {
  struct Case {
    const char* name;
    bool file;
    bool fileOpen;
    int output;
  };
  const Case cases[] = {
      {"open file, output on", true, true, 1},
      {"open file, output off", true, true, 0},
      {"no file", false, false, 1},
      {"closed file", true, false, 1},
  };
  m_job.RequestCancel();
  CTextFileWriter closed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_point.m_pBreakdownFile = !c.file ? nullptr : c.fileOpen ? &m_file : &closed;
    m_point.m_bBreakdownOutput = c.output;
    m_depth = 5;
    EXPECT_EQ(ThrownInt([&] { m_point.WriteBreakdown(u"x", EBreakdownMode::NewLine, 1, 2); }), -1);
    // The write stopped before it touched the depth.
    EXPECT_EQ(m_depth, 5);
    EXPECT_EQ(ThrownInt([&] { m_point.WriteBreakdown(u"x", EBreakdownMode::Raw, 1); }), -1);
    EXPECT_EQ(ThrownInt([&] { m_point.WritePosition(CVector3D()); }), -1);
    EXPECT_EQ(ThrownInt([&] { m_point.WriteBand(CBand()); }), -1);
    EXPECT_EQ(ThrownInt([&] { m_point.WriteRectObstacle(CRectObstacle()); }), -1);
  }
  m_point.m_pBreakdownFile = &m_file;
  EXPECT_EQ(Bytes(), "");
  EXPECT_EQ(m_job.m_bMessageSet, 0);
}

TEST_F(BreakdownTest, WithoutAnOpenFileWritesReturnQuietly) {
  CTextFileWriter closed;
  for (CTextFileWriter* file : {static_cast<CTextFileWriter*>(nullptr), &closed}) {
    m_point.m_pBreakdownFile = file;
    m_depth = -1;
    EXPECT_NO_THROW(m_point.WriteBreakdown(u"x", EBreakdownMode::NewLine, 1, 2));
    EXPECT_NO_THROW(m_point.WritePosition(CVector3D(1, 2, 3)));
    EXPECT_NO_THROW(m_point.WriteBand(CBand()));
    EXPECT_EQ(m_depth, -1);  // nothing past the file check runs
  }
}

TEST_F(BreakdownTest, CancelBetweenTwoLinesStopsAtTheNextLine) {
  m_point.WriteBreakdown(u"first", EBreakdownMode::NewLine, 0);
  m_job.RequestCancel();
  EXPECT_EQ(ThrownInt([&] { m_point.WriteBreakdown(u"second", EBreakdownMode::NewLine, 1); }), -1);
  EXPECT_EQ(Bytes(), ToCp932("★first"));
}

TEST_F(BreakdownTest, WriteBandWritesOneItemPerActiveValue) {
  struct Case {
    int type;
    std::string bytes;
  };
  CBand band;
  band.m_dValue = 3.14159;
  for (int i = 0; i < CBand::kOctaveCount; ++i) band.m_dOctave[i] = 60.0 + i + 0.456;
  for (int i = 0; i < CBand::kThirdCount; ++i) band.m_dThird[i] = -i - 0.004;

  const char* octaves[] = {"63", "125", "250", "500", "1000", "2000", "4000"};
  std::string octave;
  for (int i = 0; i < CBand::kOctaveCount; ++i)
    octave += ", " + std::string(octaves[i]) + "[Hz]バンド→, " + std::to_string(60 + i) + ".46";
  const char* thirds[] = {"50",  "63",  "80",   "100",  "125",  "160",  "200",  "250",  "315",  "400", "500",
                          "630", "800", "1000", "1250", "1600", "2000", "2500", "3150", "4000", "5000"};
  std::string third;
  for (int i = 0; i < CBand::kThirdCount; ++i)
    third += ", " + std::string(thirds[i]) + "[Hz]バンド→, -" + std::to_string(i) + ".00";

  const Case cases[] = {
      {EBandType::Single, ", 0[Hz]バンド→, 3.14"},
      {EBandType::Octave, octave},
      {EBandType::ThirdOctave, third},
      {9, ", 0[Hz]バンド→, 3.14"},  // a damaged type counts as a single value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Reopen();
    band.m_nType = c.type;
    m_point.WriteBreakdown(u"band", EBreakdownMode::NewLine, 0);
    m_point.WriteBand(band);
    EXPECT_EQ(Bytes(), ToCp932("★band" + c.bytes));
  }
}

TEST_F(BreakdownTest, WritePositionAppendsThreeLabelledCoordinates) {
  m_depth = 1;
  m_point.WriteBreakdown(u"source", EBreakdownMode::NewLine, 0);
  m_point.WritePosition(CVector3D(1.23456, -2.0, 1000.25));
  EXPECT_EQ(Bytes(), ToCp932(" , ◆source, X[m]→, 1.235, Y[m]→, -2.000, Z[m]→, 1000.250"));
}

TEST_F(BreakdownTest, WriteRectObstacleWritesCornersThenEdgeFlags) {
  // The third point lies off the corners: corners 3 and 4 are the feet of
  // edge A's ends on the opposite line.
  CRectObstacle face;
  face.m_rect.m_pt[0] = CVector3D(0, 0, 3.5);
  face.m_rect.m_pt[1] = CVector3D(10, 0, 3.5);
  face.m_rect.m_pt[2] = CVector3D(4, 0, 0.25);
  // A different pattern per flag set, so that no set or edge is mistaken
  // for another; any non-zero flag counts.
  const int left[4] = {1, 0, 0, 1}, right[4] = {0, 1, 0, 0}, leftRefl[4] = {0, 0, 1, 0},
            rightRefl[4] = {1, 1, 0, 7};
  for (int n = 0; n < 4; ++n) {
    face.m_bLeftDiffraction[n] = left[n];
    face.m_bRightDiffraction[n] = right[n];
    face.m_bLeftReflDiffraction[n] = leftRefl[n];
    face.m_bRightReflDiffraction[n] = rightRefl[n];
  }
  m_point.WriteBreakdown(u"face", EBreakdownMode::NewLine, 0);
  m_point.WriteRectObstacle(face);
  EXPECT_EQ(Bytes(), ToCp932("★face"
                           ", 角1_X[m]→, 0.000, 角1_Y[m]→, 0.000, 角1_Z[m]→, 3.500"
                           ", 角2_X[m]→, 10.000, 角2_Y[m]→, 0.000, 角2_Z[m]→, 3.500"
                           ", 角3_X[m]→, 10.000, 角3_Y[m]→, 0.000, 角3_Z[m]→, 0.250"
                           ", 角4_X[m]→, 0.000, 角4_Y[m]→, 0.000, 角4_Z[m]→, 0.250"
                           ", 辺(角1-角2)_左回折あり_右回折無し_反射左回折無し_反射右回折あり"
                           ", 辺(角2-角3)_左回折無し_右回折あり_反射左回折無し_反射右回折あり"
                           ", 辺(角3-角4)_左回折無し_右回折無し_反射左回折あり_反射右回折無し"
                           ", 辺(角4-角1)_左回折あり_右回折無し_反射左回折無し_反射右回折あり"));
}

TEST(BreakdownMarker, RepeatsEveryFourteenLevels) {
  struct Case {
    int depth;
    std::u16string_view marker;
  };
  const Case cases[] = {{0, u"★"},  {1, u"◆"},  {2, u"■"},  {3, u"▲"},  {7, u"☆"},
                        {12, u"〇"}, {13, u"・"}, {14, u"★"}, {15, u"◆"}, {27, u"・"},
                        {-5, u"★"}};
  CPredictivePoint point;
  EXPECT_EQ(point.GetLevelMarker(), u"★");  // no depth counter yet
  for (const Case& c : cases) {
    int depth = c.depth;
    point.m_pBreakdownDepth = &depth;
    EXPECT_EQ(point.GetLevelMarker(), c.marker) << c.depth;
  }
}

// A file on a full device: the writer buffers, so a write fails once more
// than its buffer holds has been written.
class BreakdownFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(m_file.Open("/dev/full"));
    m_point.m_pBreakdownFile = &m_file;
    m_point.m_pBreakdownDepth = &m_depth;
    m_point.m_pJob = &m_job;
  }

  // The int thrown by a write too large for the writer's buffer.
  int FailingWrite() {
    return ThrownInt([&] { m_point.WriteBreakdown(m_big, EBreakdownMode::NewLine, 1); });
  }

  const CString m_big = CString(200 * 1024, u'x');
  CTextFileWriter m_file;
  int m_depth = 0;
  IdleJob m_job;
  CPredictivePoint m_point;
};

// The text of a write to the full device: the line of every write
// failure, what failed with the system's reason, and the device.
const CString kFullDeviceText = u"テキストファイル出力失敗!\nファイルに書き込めません: No space left on device\n(/dev/full)";

TEST_F(BreakdownFailureTest, FirstFailureStoresTheMessageAndThrowsMinusTwo) {
  EXPECT_EQ(FailingWrite(), -2);
  EXPECT_EQ(m_job.m_bMessageSet, 1);
  EXPECT_EQ(m_job.m_strMessage, kFullDeviceText);
  EXPECT_FALSE(m_job.IsCancelRequested());

  // A later failure keeps the text that was stored first.
  m_job.m_strMessage = u"earlier";
  EXPECT_EQ(FailingWrite(), -2);
  EXPECT_EQ(m_job.m_strMessage, u"earlier");
  EXPECT_EQ(m_job.m_bMessageSet, 1);
}

TEST_F(BreakdownFailureTest, SuffixWritersPassTheFailureOn) {
  // Small writes fill the buffer until one of them reaches the full device.
  CBand band;
  band.m_nType = EBandType::ThirdOctave;
  const int thrown = ThrownInt([&] {
    for (int i = 0; i < 10000; ++i) {
      m_point.WriteBand(band);
      m_point.WritePosition(CVector3D(i, i, i));
    }
  });
  EXPECT_EQ(thrown, -2);
  EXPECT_EQ(m_job.m_strMessage, kFullDeviceText);
}

}  // namespace
