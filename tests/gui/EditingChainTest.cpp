// The program's own dialogs from the Edit menu down to a lane, four levels
// deep, and the whole chain ended at once with All OK or All Cancel.

#include <gtest/gtest.h>

#include "EditingSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "platform/qt/FrameworkIds.h"

namespace {

// Converts a mode to the int that the document's m_nEditMode holds, so the wait for Idle below can
// compare the two directly.
constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// Builds a step script that clicks one control by its id; the list steps use it to press Add, and
// the lane editor's step uses it to press the button under test.
std::function<void(DialogBase&)> Press(int id) {
  return [id](DialogBase& d) { DialogDriver(d).Click(id); };
}

TEST(EditingChain, ALineWithARoadAndALaneFromTheMenuEndedAtOnce) {
  // The same four-level chain runs twice, once ended by each button; each round opens its own
  // session and scene, so the second round starts from nothing that the first one left.
  for (const int button : {IDC_ALL_OK, IDC_ALL_CANCEL}) {
    SCOPED_TRACE(button == IDC_ALL_OK ? "All OK" : "All Cancel");
    AppSession s;
    StartWithDialogs(s);
    CKerodinDoc* doc = OpenScene(s, "chain.krd");
    DialogSteps steps(*doc);
    steps.On(EEditMode::GroundLineList, Press(IDC_ADD))
        .On(EEditMode::GroundLineAdd,
            [](DialogBase& d) {
              DialogDriver drive(d);
              for (const char* x : {"0", "50", "100"}) {
                drive.SetText(IDC_POINT_X, QString::fromUtf8(x));
                drive.SetText(IDC_POINT_Y, QStringLiteral("0"));
                drive.Click(IDC_ADD);
              }
              // Opening the roads from the ground line editor moves the document to RoadList, the
              // mode of the next step.
              drive.Click(IDC_GL_ROADS);
            })
        .On(EEditMode::RoadList, Press(IDC_ADD))
        .On(EEditMode::RoadAdd, Press(IDC_RD_LANES))
        .On(EEditMode::LaneList, Press(IDC_ADD))
        .On(EEditMode::LaneAdd, Press(button));
    // Run is true only if each of the six steps found its dialog; otherwise the round stops here,
    // before the checks read a half-built model.
    ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
    // Ending at once closes every open level, and the document returns to Idle only once those
    // closes have run, hence the pumping.
    ASSERT_TRUE(PumpUntil([&] { return doc->m_nEditMode == Mode(EEditMode::Idle); }));
    EXPECT_EQ(doc->m_nCascadeClose, 0);
    EXPECT_EQ(doc->m_pDialog, nullptr);
    const std::vector<CGroundLine>& lines = doc->m_committedModel.m_groundLines;
    // All Cancel drops the work of every level, so nothing reaches the committed model and the
    // document stays unmodified.
    if (button == IDC_ALL_CANCEL) {
      EXPECT_TRUE(lines.empty());
      EXPECT_FALSE(doc->IsModified());
      continue;
    }
    // Each size is asserted before the element is indexed, so a missing road or lane ends the
    // round instead of reading past a vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_polyline.m_points.size(), 3u);
    ASSERT_EQ(lines[0].m_roads.size(), 1u);
    ASSERT_EQ(lines[0].m_roads[0].m_lanes.size(), 1u);
    const CTrafficLane& lane = lines[0].m_roads[0].m_lanes[0];
    // A lane added with none selected: forward, at the centre, 50 km/h,
    // over the whole line.
    EXPECT_EQ(lane.m_dStart, 0);
    // 100 is the length of the three points entered above, so a lane added with none selected
    // spans the whole line.
    EXPECT_EQ(lane.m_dEnd, 100);
    EXPECT_EQ(lane.m_dOffset, 0);
    EXPECT_EQ(lane.m_nDirection, 1);
    EXPECT_EQ(lane.m_dSpeed, 50);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
  }
}

}  // namespace
