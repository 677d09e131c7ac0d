#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/MdiFrame.h"

std::filesystem::path MakeImage(const std::filesystem::path& path, int w, int h, QColor color, const char* format) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  // A save failure is reported without stopping the test, and the path is returned either way.
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format, 50)) << path;
  return path;
}

void SetClientSize(CKerodinView* view, int w, int h) {
  CMDIChildWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  // The frame grows by the gap between the wanted and current view size. For example, a 480 x 280
  // view wanted at 500 x 300 grows the frame by 20 x 20. Up to three rounds are tried, with Pump
  // letting the resize settle, before the final assertion.
  for (int i = 0; i < 3 && view->size() != QSize(w, h); ++i) {
    frame->resize(frame->size() + QSize(w, h) - view->size());
    Pump();
  }
  ASSERT_EQ(view->size(), QSize(w, h));
}

CKerodinView* NewView(AppSession& s, std::optional<CString> background) {
  // An empty optional answers the background prompt as cancelled, which leaves the blank area.
  s.m_ui.ExpectOpenFile(std::move(background));
  s.RunCommand(ID_FILE_NEW);
  // The newest document and its first view are taken.
  CKerodinDoc* doc = s.Documents().back();
  CKerodinView* view = doc->GetKerodinViews().front();
  SetClientSize(view, 500, 300);
  return view;
}

COLORREF PixelAt(const QImage& image, int x, int y) {
  // Alpha is dropped, so results compare directly with RGB constants.
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

namespace {

void Send(CKerodinView* view, QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held,
          Qt::KeyboardModifiers keys) {
  // The global position comes from mapToGlobal, and sendEvent delivers the event before returning.
  QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, keys);
  QApplication::sendEvent(view, &event);
}

}  // namespace

void MousePress(CKerodinView* view, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys) {
  // At a press the held buttons include the pressed one; at a release none are held.
  Send(view, QEvent::MouseButtonPress, button, at, button, keys);
}

void MouseMove(CKerodinView* view, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
  Send(view, QEvent::MouseMove, Qt::NoButton, at, held, keys);
}

void MouseRelease(CKerodinView* view, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys) {
  Send(view, QEvent::MouseButtonRelease, button, at, Qt::NoButton, keys);
}

void Click(CKerodinView* view, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys) {
  MousePress(view, button, at, keys);
  MouseRelease(view, button, at, keys);
}

void Drag(CKerodinView* view, Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers keys) {
  MousePress(view, button, from, keys);
  // The midpoint move makes the drag pass through an intermediate point, e.g. (150, 120) between
  // (100, 100) and (200, 140).
  MouseMove(view, (from + to) / 2, button, keys);
  MouseMove(view, to, button, keys);
  MouseRelease(view, button, to, keys);
}

// The timer polls every 2 ms while an event loop runs, including a menu's own loop. It counts and
// closes any active popup menu and keeps its title. It has no parent and is deleted by the
// destructor, so the lambda cannot fire after this object is gone.
PopupCloser::PopupCloser() : m_pPoll(new QTimer) {
  m_pPoll->setInterval(2);
  QObject::connect(m_pPoll, &QTimer::timeout, [this] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      ++m_nSeen;
      m_strLastTitle = menu->title();
      menu->close();
    }
  });
  m_pPoll->start();
}

PopupCloser::~PopupCloser() { delete m_pPoll; }

const std::vector<int>& StandInDialog::EditIds() {
  // Built once, on first use.
  static const std::vector<int> ids = {
      IDC_SIZE_SCREEN_LENGTH, IDC_SIZE_SCREEN_X, IDC_SIZE_SCREEN_Y, IDC_POINT_X, IDC_POINT_Y, IDC_LINE_X1,
      IDC_LINE_Y1, IDC_LINE_X2, IDC_LINE_Y2, IDC_RANGE_START, IDC_RANGE_END, IDC_BL_X1, IDC_BL_Y1, IDC_BL_X2,
      IDC_BL_Y2, IDC_BL_X3, IDC_BL_Y3, IDC_OUTPUT_FROM, IDC_OUTPUT_TO, IDC_STOP_LINE};
  return ids;
}

const std::vector<int>& StandInDialog::ButtonIds() {
  static const std::vector<int> ids = {IDC_ADD, IDC_APPLY};
  return ids;
}

StandInDialog::StandInDialog() {
  auto* layout = new QVBoxLayout(this);
  for (int id : EditIds()) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("ctl_%1").arg(id));
    layout->addWidget(edit);
  }
  for (int id : ButtonIds()) {
    auto* button = new QPushButton(QString::number(id), this);
    button->setObjectName(QStringLiteral("ctl_%1").arg(id));
    layout->addWidget(button);
  }
  BindControls();
  // The lambda copies m_clicks and dereferences it, so every click lands in the one map it points
  // to, keyed by button id.
  for (int id : ButtonIds()) OnButton(id, [clicks = m_clicks, id] { ++(*clicks)[id]; });
}

std::map<int, QString> StandInDialog::Written() const {
  std::map<int, QString> written;
  // Only fields with text appear, so an untouched dialog gives an empty map.
  for (int id : EditIds())
    if (auto* edit = GetItem<QLineEdit>(id); edit != nullptr && !edit->text().isEmpty()) written[id] = edit->text();
  return written;
}

StandInDialog* OpenStandIn(CKerodinDoc* doc, EEditMode mode) {
  auto* dialog = new StandInDialog;
  // The document's dialog and mode are set before the dialog is created, then Pump lets it show.
  doc->m_pDialog = dialog;
  doc->m_nEditMode = static_cast<int>(mode);
  dialog->CreateModeless();
  Pump();
  return dialog;
}

CRoadTrafficNoise MakeViewScene() {
  // Each metre is 5 pixels and rows count down from 300, so row = 300 − 5y; y = 30 m gives row
  // 150. Positive offsets point toward larger y.
  CRoadTrafficNoise model;
  // The ground line runs along y = 30 m (client row 150) from x = 10 m to
  // 90 m (columns 50 to 450); its stations are x - 10.
  CGroundLine& gl = model.m_groundLines.emplace_back();
  gl.m_polyline.m_points = {{10, 30, 0}, {90, 30, 0}};
  // The road band from y = 25 m to 35 m: rows 175 and 125.
  CRoad& road = gl.m_roads.emplace_back();
  road.m_dWidth = 10;
  road.m_tunnels.emplace_back().m_dStart = 0;
  road.m_tunnels.back().m_dEnd = 10;  // columns 50 to 100
  road.m_bridges.emplace_back().m_dStart = 20;
  road.m_bridges.back().m_dEnd = 30;  // columns 150 to 200
  CTrafficLane& virtualLane = road.m_bridges.back().m_virtualLanes.emplace_back();
  virtualLane.m_dOffset = -3;  // row 165
  road.m_canalRoads.emplace_back().m_dStart = 60;
  road.m_canalRoads.back().m_dEnd = 70;  // columns 350 to 400
  // A lane 3 m left (row 135) with its output range over stations 25 to 35
  // (columns 175 to 225) and a decelerating section over 50 to 60 (columns
  // 300 to 350).
  CTrafficLane& lane = road.m_lanes.emplace_back();
  lane.m_dStart = 0;
  lane.m_dEnd = 80;
  lane.m_dOffset = 3;
  lane.m_bOutput[EVehicleClass::Small] = 1;
  lane.m_nOutputCount = 2;
  lane.m_dOutputFrom = 25;
  lane.m_dOutputTo = 35;
  CRunningSection& section = lane.m_sections.emplace_back();
  section.m_dStart = 50;
  section.m_dEnd = 60;
  section.m_nRunningState = ERunningState::Decelerating;
  // A knife-edge wall 8 m left (row 110) over stations 10 to 30, a shoulder
  // 8 m right (row 190) over 50 to 70, and a T-shaped barrier whose band
  // lies 12 m to 14 m right (rows 210 to 220) over 10 to 30.
  CWall& knife = gl.m_walls.emplace_back();
  knife.m_dStart = 10;
  knife.m_dEnd = 30;
  knife.m_dHorizontalOffset = 8;
  CWall& shoulder = gl.m_walls.emplace_back();
  shoulder.m_nKind = EWallKind::Shoulder;
  shoulder.m_dStart = 50;
  shoulder.m_dEnd = 70;
  shoulder.m_dHorizontalOffset = -8;
  CWall& band = gl.m_walls.emplace_back();
  band.m_nKind = EWallKind::OverhangT;
  band.m_dStart = 10;
  band.m_dEnd = 30;
  band.m_dHorizontalOffset = -13;
  // With offset −13, distances of 1 on each side give the band 12 m to 14 m right.
  band.m_dLeftDistance = 1;
  band.m_dRightDistance = 1;
  // A building from (60, 2) to (80, 12) m: columns 300 to 400, rows 290 to
  // 240.
  CBuilding& building = model.m_buildings.emplace_back();
  building.m_dHeight = 10;
  building.m_corners[0] = {60, 2};
  building.m_corners[1] = {80, 2};
  building.m_corners[2] = {80, 12};
  building.m_corners[3] = {60, 12};
  // The single prediction point at (90, 50) m: client (450, 50).
  model.m_calcInfo.m_nMode = EPredictionMode::Single;
  // x = 90 m gives column 450 and y = 50 m gives row 300 − 250 = 50.
  model.m_calcInfo.m_point.m_ptPosition = {90, 50, 1.2};
  return model;
}
