// The mouse in the view: pan, zoom and reset in the mode Idle; clicks and
// drags that become values typed into the document's open dialog otherwise;
// the feedback drawn inverted into the screen image meanwhile.

#include <QWidget>
#include <cmath>
#include <numbers>

#include "app/ControlIds.h"
#include "app/KerodinDoc.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "docfile/TextInfo.h"
#include "editing/UpdateHint.h"
#include "platform/core/Format.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/QtDc.h"

namespace {

// The document keeps its mode as an int, so each listed enum value is cast for the comparison; an
// empty list gives false.
bool IsMode(int mode, std::initializer_list<EEditMode> modes) {
  return std::any_of(modes.begin(), modes.end(), [mode](EEditMode m) { return static_cast<int>(m) == mode; });
}

// The editors of stretches along the ground line: lanes, running sections,
// tunnels, elevated roads, semi-underground roads and walls.
bool IsRangeEditor(int mode) {
  return IsMode(mode, {EEditMode::LaneAdd, EEditMode::LaneChange, EEditMode::RunningSectionAdd,
                       EEditMode::RunningSectionChange, EEditMode::TunnelAdd, EEditMode::TunnelChange,
                       EEditMode::ElevatedBridgeAdd, EEditMode::ElevatedBridgeChange, EEditMode::CanalRoadAdd,
                       EEditMode::CanalRoadChange, EEditMode::WallAdd, EEditMode::WallChange});
}

// Virtual lanes are here but not in IsRangeEditor, so their editors take only the Alt picks of the
// output range, not the plain range start and end.
bool IsLaneOrVirtualLaneEditor(int mode) {
  return IsMode(mode, {EEditMode::LaneAdd, EEditMode::LaneChange, EEditMode::VirtualLaneAdd,
                       EEditMode::VirtualLaneChange});
}

bool IsGroundLineEditor(int mode) { return IsMode(mode, {EEditMode::GroundLineAdd, EEditMode::GroundLineChange}); }
bool IsBuildingEditor(int mode) { return IsMode(mode, {EEditMode::BuildingAdd, EEditMode::BuildingChange}); }
bool IsPrediction(int mode) { return mode == static_cast<int>(EEditMode::PredictionEdit); }
bool IsSizeEdit(int mode) { return mode == static_cast<int>(EEditMode::SizeEdit); }
bool IsIdle(int mode) { return mode == static_cast<int>(EEditMode::Idle); }

// Pixel distance between two client points, e.g. (0,0) to (3,4) gives 5, which the button-up
// handlers count as a drag because it is not under 3.
double Distance(CPoint a, CPoint b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }

// Whether the direction from a to b is nearer the vertical: its angle lies
// in (45, 135] or (225, 315] degrees.
bool IsNearVertical(CPoint a, CPoint b) {
  const double angle = CVertex2D(b.x - a.x, b.y - a.y).GetDirectionAngle();
  constexpr double q = std::numbers::pi / 4;
  // The angle is compared against multiples of pi/4, so GetDirectionAngle is read in radians; the
  // two vertical sectors cover both up and down.
  return (angle > q && angle <= 3 * q) || (angle > 5 * q && angle <= 7 * q);
}

// Three decimals, so 12.34567 is written as "12.346".
CString Metres(double v) { return Format(u"%.3f", v); }

// The line inverted into the image: drawn again, it is gone.
void InvertLine(QImage& image, CPoint from, CPoint to) {
  QtDc dc(image);
  // R2_NOT inverts each pixel the line covers, which is why the same call with the same endpoints
  // restores the image.
  dc.SetROP2(R2_NOT);
  dc.MoveTo(from.x, from.y);
  dc.LineTo(to.x, to.y);
}

}  // namespace

int GetDragCode(int button, int flags, bool alt) {
  // Only the pressed button's own bit is removed, so any other flag still set (another mouse
  // button, for instance) matches none of the exact Shift/Ctrl tests and yields the plain code.
  const int keys = flags & ~button;
  int code = EDragCode::Left;
  if (keys == (MK_SHIFT | MK_CONTROL))
    code = alt ? EDragCode::AltShiftCtrlLeft : EDragCode::ShiftCtrlLeft;
  else if (keys == MK_CONTROL)
    code = alt ? EDragCode::AltCtrlLeft : EDragCode::CtrlLeft;
  else if (keys == MK_SHIFT)
    code = alt ? EDragCode::AltShiftLeft : EDragCode::ShiftLeft;
  else
    code = alt ? EDragCode::AltLeft : EDragCode::Left;
  // A right-button code is the left code at the same offset from Right, so the Right codes of
  // EDragCode have to keep the order of the Left ones.
  return button == MK_RBUTTON ? code + (EDragCode::Right - EDragCode::Left) : code;
}

// ---------------------------------------------------------------------------
// Feedback in the screen image

void CKerodinView::DrawRubberLine(CPoint from, CPoint to) {
  // With no screen image yet nothing is drawn and the remembered line is left as it was.
  if (m_screen.isNull()) return;
  InvertLine(m_screen, from, to);
  // Only the last line is remembered, so callers remove the previous one first (as OnMouseMove
  // does) or its pixels stay inverted.
  m_rubberLine = std::make_pair(from, to);
  UpdateScreen();
}

void CKerodinView::RemoveRubberLine() {
  // With no line shown this does nothing, so it may be called before any drawing.
  if (!m_rubberLine || m_screen.isNull()) return;
  InvertLine(m_screen, m_rubberLine->first, m_rubberLine->second);
  m_rubberLine.reset();
  UpdateScreen();
}

void CKerodinView::InvertQuad(Dc& dc, const CPoint points[4]) {
  // The previous raster mode is put back so later drawing on the same dc is not inverted.
  const int oldRop = dc.SetROP2(R2_NOT);
  dc.FillRgn({{points[0], points[1], points[2], points[3]}, WINDING}, dc.GetState().brush);
  dc.SetROP2(oldRop);
}

void CKerodinView::DrawBand(bool asQuad) {
  if (!asQuad) {
    // Without width the band is shown as its first edge only, through the rubber line, which
    // RemoveBand also erases.
    DrawRubberLine(m_ptBand[0], m_ptBand[1]);
    return;
  }
  if (m_screen.isNull()) return;
  QtDc dc(m_screen);
  // Around the rectangle: corners 0 and 1 on the first edge, 3 and 2 on the
  // opposite one (in the order 0, 1, 2, 3 the outline would cross itself).
  const std::array<CPoint, 4> quad = {m_ptBand[0], m_ptBand[1], m_ptBand[3], m_ptBand[2]};
  InvertQuad(dc, quad.data());
  // The corners are kept in the drawn order so RemoveBand inverts exactly the same polygon.
  m_shownBand = quad;
  UpdateScreen();
}

void CKerodinView::RemoveBand() {
  if (m_shownBand && !m_screen.isNull()) {
    QtDc dc(m_screen);
    InvertQuad(dc, m_shownBand->data());
    m_shownBand.reset();
    UpdateScreen();
  }
  // The band may be showing as a rubber line instead of a quad, so the line is removed too.
  RemoveRubberLine();
}

void CKerodinView::DrawClickMark(CPoint point) {
  if (m_screen.isNull()) return;
  QtDc dc(m_screen);
  dc.SetROP2(R2_NOT);
  // A 6 x 6 inverted circle that is not remembered; it stays until the image is redrawn, e.g.
  // after Invalidate.
  dc.Ellipse({point.x - 3, point.y - 3, point.x + 3, point.y + 3});
  UpdateScreen();
}

// ---------------------------------------------------------------------------
// Gestures

void CKerodinView::SnapToAxis() {
  // Keeps the drag in line with its start along the nearer axis: start (10,10) and current (12,40)
  // lie nearer the vertical, so current becomes (10,40).
  if (IsNearVertical(m_ptDragStart, m_ptDragCurrent))
    m_ptDragCurrent.x = m_ptDragStart.x;
  else
    m_ptDragCurrent.y = m_ptDragStart.y;
}

void CKerodinView::OnLButtonDown(int flags, CPoint point, bool alt) {
  CKerodinDoc* doc = GetDocument();
  if (doc == nullptr) return;
  if (m_bCapture) {
    // A press during a running gesture (the other button held) is ignored.
    if (m_nDragCode != EDragCode::None) return;
    // Captured with no gesture means the building band is following the mouse (set up by
    // HandleDrag).
    if (IsBuildingEditor(doc->m_nEditMode)) {
      // The band has been placed: apply it.
      ReleaseCapture();
      // The gesture is cleared before the button is pressed so no later release acts on it.
      m_nDragCode = EDragCode::None;
      PressButton(doc, IDC_APPLY, false);
      return;
    }
  }
  // The press writes nothing into the dialog; the release decides between click and drag from the
  // distance to this point.
  m_ptDragStart = point;
  m_ptDragCurrent = point;
  m_nDragCode = GetDragCode(MK_LBUTTON, flags, alt);
  // Capture keeps moves and the release coming to the view even outside it.
  if (!m_bCapture) SetCapture();
}

void CKerodinView::OnRButtonDown(int flags, CPoint point, bool alt) {
  CKerodinDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // Only a dialog that takes picks takes them from the right button too.
  if (!IsPickMode(doc->m_nEditMode)) {
    // The capture and any gesture are dropped, so the right button cannot start a drag outside
    // pick modes.
    ReleaseCapture();
    m_nDragCode = EDragCode::None;
    return;
  }
  if (m_bCapture && m_nDragCode != EDragCode::None) return;
  m_ptDragStart = point;
  m_ptDragCurrent = point;
  m_nDragCode = GetDragCode(MK_RBUTTON, flags, alt);
  if (!m_bCapture) SetCapture();
}

void CKerodinView::OnMouseMove(int flags, CPoint point, bool) {
  CKerodinDoc* doc = GetDocument();
  if (doc == nullptr) return;
  const int mode = doc->m_nEditMode;
  // Snapping needs Shift without Ctrl, so Shift+Ctrl drags never snap.
  const bool snap = (flags & MK_SHIFT) != 0 && (flags & MK_CONTROL) == 0;
  if (m_nDragCode != EDragCode::None) {
    // Pan: m_ptDragCurrent moves only when a step is applied, so small moves add up; from the last
    // point, a move of (1,1) gives 2 < 4 and is skipped, then (2,1) gives 5 and pans by (2,1).
    if (IsIdle(mode) && m_nDragCode == EDragCode::ShiftLeft) {
      const int dx = point.x - m_ptDragCurrent.x;
      const int dy = point.y - m_ptDragCurrent.y;
      if (dx * dx + dy * dy < 4) return;
      m_ptDragCurrent = point;
      m_viewData.m_imageToScreen.m_origin = m_viewData.m_imageToScreen.m_origin + CVertex2D(dx, dy);
      OnUpdate(nullptr, static_cast<int>(EUpdateHint::RedrawAll));
      return;
    }
    // Zoom: each upward step of at least 6 pixels applies factor 1.01 and each downward one 0.99,
    // whatever the step's length, about the press point given in both screen and logical
    // coordinates.
    if (IsIdle(mode) && m_nDragCode == EDragCode::CtrlLeft) {
      const int d = m_ptDragCurrent.y - point.y;
      if (std::abs(d) < 6) return;
      m_ptDragCurrent = point;
      const CVertex2D start(m_ptDragStart.x, m_ptDragStart.y);
      CDisplay& screen = m_viewData.m_imageToScreen;
      screen.ZoomAt(start, screen.DeviceToLogical(start), d > 0 ? 1.01 : 0.99);
      OnUpdate(nullptr, static_cast<int>(EUpdateHint::RedrawAll));
      return;
    }
    // Any other gesture shows a rubber line from the press point to the mouse.
    RemoveRubberLine();
    m_ptDragCurrent = point;
    if (snap) SnapToAxis();
    DrawRubberLine(m_ptDragStart, m_ptDragCurrent);
    return;
  }
  // Captured without a gesture: only the building editor uses this, for the band's width.
  if (m_bCapture) {
    if (!IsBuildingEditor(mode)) return;
    RemoveBand();
    // The opposite edge runs through the mouse, parallel to the first.
    CVertex2D u(m_ptBand[1].x - m_ptBand[0].x, m_ptBand[1].y - m_ptBand[0].y);
    u.Normalize();
    const CVertex2D q(point.x - m_ptBand[0].x, point.y - m_ptBand[0].y);
    // n is the part of q across the first edge: corners 0=(0,0), 1=(10,0) and mouse (4,7) give
    // u=(1,0), n=(0,7), so corner 2 is (0,7) and corner 3 is (10,7).
    const CVertex2D n = q - Dot(q, u) * u;
    m_ptBand[2] = {static_cast<int>(m_ptBand[0].x + n.x), static_cast<int>(m_ptBand[0].y + n.y)};
    m_ptBand[3] = {static_cast<int>(m_ptBand[1].x + n.x), static_cast<int>(m_ptBand[1].y + n.y)};
    // Under a pixel of width the band is shown as its first edge only.
    DrawBand(n.GetLength() > 1);
    // The dialog's third corner follows the mouse on every move.
    WritePoint(doc, IDC_BL_X3, IDC_BL_Y3, m_ptBand[2]);
    return;
  }
  if (IsIdle(mode)) {
    // With no gesture in Idle, the status bar shows the mode's text.
    if (CMainFrame* frame = TheMainFrame())
      frame->SetMessageText(GetEditModeStatusText(mode));
    return;
  }
  if (IsGroundLineEditor(mode)) {
    // In the ground-line editors a rubber line runs from the selected line's last vertex to the
    // mouse, showing the next segment; the start point is reset on each move.
    const CGroundLine* groundLine = doc->m_groundLineGroup.GetSelItem(doc->m_workingModel);
    if (groundLine == nullptr || groundLine->m_polyline.m_points.empty()) return;
    RemoveRubberLine();
    const CVector3D& last = groundLine->m_polyline.m_points.back();
    m_ptDragStart = WorldToClient(last.x, last.y, last.z);
    m_ptDragCurrent = point;
    if (snap) SnapToAxis();
    DrawRubberLine(m_ptDragStart, m_ptDragCurrent);
  }
}

std::optional<double> CKerodinView::EndGesture(int button, int flags, CPoint point, bool alt) {
  // Returns no value when no gesture is running; callers then do nothing.
  if (GetDocument() == nullptr || m_nDragCode == EDragCode::None) return std::nullopt;
  RemoveRubberLine();
  ReleaseCapture();
  // The drag code is taken again from the keys held at release, so a drag started with Shift and
  // released without it is handled as a plain drag.
  m_nDragCode = GetDragCode(button, flags, alt);
  const double d = Distance(m_ptDragStart, point);
  m_ptDragCurrent = point;
  return d;
}

void CKerodinView::OnLButtonUp(int flags, CPoint point, bool alt) {
  const std::optional<double> d = EndGesture(MK_LBUTTON, flags, point, alt);
  if (!d) return;
  CKerodinDoc* doc = GetDocument();
  const int mode = doc->m_nEditMode;
  // Under 3 pixels counts as a click: 2.8 is a click, 3.0 a drag.
  if (*d < 3) {
    switch (m_nDragCode) {
      case EDragCode::Left: HandleLeftClick(doc); break;
      case EDragCode::ShiftLeft: HandleShiftLeftClick(doc); break;
      case EDragCode::AltLeft: HandleAltLeftClick(doc); break;
      case EDragCode::ShiftCtrlLeft:
        if (IsIdle(mode)) {
          // Shift+Ctrl click in Idle puts pan and zoom back to origin (0,0) and scale 1.
          m_viewData.m_imageToScreen.m_origin = {0, 0};
          m_viewData.m_imageToScreen.m_scale = 1;
          OnUpdate(nullptr, static_cast<int>(EUpdateHint::RedrawAll));
        }
        break;
      default: break;
    }
  } else {
    switch (m_nDragCode) {
      case EDragCode::Left: HandleLeftDrag(doc); break;
      case EDragCode::ShiftLeft: HandleShiftLeftDrag(doc); break;
      case EDragCode::CtrlLeft:
        // The end of a zoom repaints the view.
        if (IsIdle(mode)) Invalidate();
        break;
      default: break;
    }
  }
  // Cleared on every path past EndGesture so the next move draws nothing.
  m_nDragCode = EDragCode::None;
}

void CKerodinView::OnRButtonUp(int flags, CPoint point, bool alt) {
  const std::optional<double> d = EndGesture(MK_RBUTTON, flags, point, alt);
  if (!d) return;
  CKerodinDoc* doc = GetDocument();
  if (*d < 3) {
    // Right drags do nothing beyond erasing the line; only plain and Alt clicks write values.
    if (m_nDragCode == EDragCode::Right) HandleRightClick(doc);
    if (m_nDragCode == EDragCode::AltRight) HandleAltRightClick(doc);
  }
  m_nDragCode = EDragCode::None;
}

// ---------------------------------------------------------------------------
// Picks into the open dialog

std::optional<double> CKerodinView::StationAt(CKerodinDoc* doc, CPoint point) const {
  // The station of the clicked point along the selected ground line, measured in plan (x, y only);
  // no value without a selected line.
  const CGroundLine* groundLine = doc->m_groundLineGroup.GetSelItem(doc->m_workingModel);
  if (groundLine == nullptr) return std::nullopt;
  const CVector3D world = ClientToWorld(point);
  return groundLine->m_polyline.GetStationOf2D({world.x, world.y});
}

void CKerodinView::WriteControl(CKerodinDoc* doc, int id, const CString& text) {
  DialogBase* dialog = doc->m_pDialog;
  // Picks made with no dialog open, or with one already destroyed, are dropped.
  if (dialog == nullptr || dialog->IsDestroyed()) return;
  QWidget* control = dialog->GetDlgItem(id);
  if (control == nullptr) return;
  dialog->SetDlgItemText(id, text);
  // The control is repainted so the new text shows at once.
  control->update();
}

void CKerodinView::WritePoint(CKerodinDoc* doc, int idX, int idY, CPoint point) {
  // The height of the world point is dropped; only x and y go to the dialog, in metres.
  const CVector3D world = ClientToWorld(point);
  WriteControl(doc, idX, Metres(world.x));
  WriteControl(doc, idY, Metres(world.y));
}

void CKerodinView::PressButton(CKerodinDoc* doc, int id, bool onlyWhenEnabled) {
  DialogBase* dialog = doc->m_pDialog;
  if (dialog == nullptr || dialog->IsDestroyed()) return;
  QWidget* button = dialog->GetDlgItem(id);
  if (button == nullptr || (onlyWhenEnabled && !button->isEnabled())) return;
  // Focus moves to the button before its command is posted.
  button->setFocus(Qt::OtherFocusReason);
  // The click runs from the event loop; a dialog taken down by then, or a
  // button disabled by then, takes no click.
  dialog->PostCommand(id);
}

void CKerodinView::HandleLeftClick(CKerodinDoc* doc) {
  const int mode = doc->m_nEditMode;
  // Clicks act at the press point; the release point can be up to 3 pixels away.
  const CPoint at = m_ptDragStart;
  if (IsRangeEditor(mode)) {
    // The range start is written only when a station is found; the mark is drawn either way.
    if (const std::optional<double> station = StationAt(doc, at)) WriteControl(doc, IDC_RANGE_START, Metres(*station));
    DrawClickMark(at);
  } else if (IsGroundLineEditor(mode)) {
    WritePoint(doc, IDC_POINT_X, IDC_POINT_Y, at);
    DrawClickMark(at);
    // Each click adds the vertex at once.
    PressButton(doc, IDC_ADD, false);
  } else if (IsBuildingEditor(mode)) {
    // A plain click sets the first corner; a right click sets the second, an Alt click the third.
    WritePoint(doc, IDC_BL_X1, IDC_BL_Y1, at);
    DrawClickMark(at);
  } else if (IsPrediction(mode)) {
    // Older marks go; the label shows the ground height at the point.
    Invalidate();
    WritePoint(doc, IDC_POINT_X, IDC_POINT_Y, at);
    const CVector3D world = ClientToWorld(at);
    const double ground = doc->m_committedModel.GetGroundHeight(world);
    if (!m_screen.isNull()) {
      QtDc dc(m_screen);
      CTextInfo().Draw(dc, 0, 17, Format(u"(%sm, %sm, %sm)", FormatMetres(world.x, 3), FormatMetres(world.y, 3), FormatMetres(ground, 3)));
      UpdateScreen();
    }
    DrawClickMark(at);
    // Added only when the Add button is enabled at the time of the click.
    PressButton(doc, IDC_ADD, true);
  }
}

void CKerodinView::HandleShiftLeftClick(CKerodinDoc* doc) {
  if (!IsGroundLineEditor(doc->m_nEditMode)) return;
  // Unlike the plain click, this one acts at the release point.
  const CVector3D p = ClientToWorld(m_ptDragCurrent);
  double x = p.x;
  double y = p.y;
  const CGroundLine* groundLine = doc->m_groundLineGroup.GetSelItem(doc->m_workingModel);
  // With no selected line or no vertex yet, the clicked coordinates go unchanged.
  if (groundLine != nullptr && !groundLine->m_polyline.m_points.empty()) {
    // In line with the last vertex: the snapped coordinate is the vertex's
    // own, not one read back from the screen.
    const CVector3D& v = groundLine->m_polyline.m_points.back();
    m_ptDragStart = WorldToClient(v.x, v.y, v.z);
    // E.g. last vertex at client (100,100) and click at (103,160): nearer vertical, so x is the
    // vertex's own x in metres and only y comes from the click.
    if (IsNearVertical(m_ptDragStart, m_ptDragCurrent)) {
      m_ptDragCurrent.x = m_ptDragStart.x;
      x = v.x;
    } else {
      m_ptDragCurrent.y = m_ptDragStart.y;
      y = v.y;
    }
  }
  WriteControl(doc, IDC_POINT_X, Metres(x));
  WriteControl(doc, IDC_POINT_Y, Metres(y));
  DrawClickMark(m_ptDragCurrent);
  PressButton(doc, IDC_ADD, false);
}

void CKerodinView::HandleAltLeftClick(CKerodinDoc* doc) {
  const int mode = doc->m_nEditMode;
  const CPoint at = m_ptDragStart;
  // 0 means the mode has no station field for an Alt click.
  int id = 0;
  if (IsLaneOrVirtualLaneEditor(mode))
    id = IDC_OUTPUT_FROM;
  else if (IsMode(mode, {EEditMode::RunningSectionAdd, EEditMode::RunningSectionChange}))
    id = IDC_STOP_LINE;
  if (id != 0) {
    if (const std::optional<double> station = StationAt(doc, at)) WriteControl(doc, id, Metres(*station));
    DrawClickMark(at);
  } else if (IsBuildingEditor(mode)) {
    WritePoint(doc, IDC_BL_X3, IDC_BL_Y3, at);
    DrawClickMark(at);
  }
}

void CKerodinView::HandleRightClick(CKerodinDoc* doc) {
  const int mode = doc->m_nEditMode;
  const CPoint at = m_ptDragStart;
  if (IsRangeEditor(mode)) {
    if (const std::optional<double> station = StationAt(doc, at)) WriteControl(doc, IDC_RANGE_END, Metres(*station));
  } else if (IsBuildingEditor(mode)) {
    WritePoint(doc, IDC_BL_X2, IDC_BL_Y2, at);
  } else if (IsSizeEdit(mode)) {
    // The size editor takes raw client pixels, not metres.
    WriteControl(doc, IDC_SIZE_SCREEN_X, Format(u"%d", at.x));
    WriteControl(doc, IDC_SIZE_SCREEN_Y, Format(u"%d", at.y));
  } else {
    // Other modes take no right click and get no mark.
    return;
  }
  DrawClickMark(at);
}

void CKerodinView::HandleAltRightClick(CKerodinDoc* doc) {
  if (!IsLaneOrVirtualLaneEditor(doc->m_nEditMode)) return;
  if (const std::optional<double> station = StationAt(doc, m_ptDragStart))
    WriteControl(doc, IDC_OUTPUT_TO, Metres(*station));
  // The mark is drawn even when no station is found.
  DrawClickMark(m_ptDragStart);
}

void CKerodinView::HandleLeftDrag(CKerodinDoc* doc) { HandleDrag(doc, false); }

void CKerodinView::HandleShiftLeftDrag(CKerodinDoc* doc) {
  if (IsIdle(doc->m_nEditMode)) {
    // The end of a pan.
    Invalidate();
    return;
  }
  HandleDrag(doc, true);
}

void CKerodinView::HandleDrag(CKerodinDoc* doc, bool snap) {
  const int mode = doc->m_nEditMode;
  // Only these three editors take drags; the others ignore them.
  if (!IsBuildingEditor(mode) && !IsPrediction(mode) && !IsSizeEdit(mode)) return;
  if (snap) SnapToAxis();
  if (IsSizeEdit(mode)) {
    // The length is truncated to whole pixels: a drag from (0,0) to (3,4) writes "5".
    WriteControl(doc, IDC_SIZE_SCREEN_LENGTH, Format(u"%d", static_cast<int>(Distance(m_ptDragStart, m_ptDragCurrent))));
    return;
  }
  // Earlier marks and the previous band are cleared by the repaint.
  Invalidate();
  if (IsPrediction(mode)) {
    WritePoint(doc, IDC_LINE_X1, IDC_LINE_Y1, m_ptDragStart);
    WritePoint(doc, IDC_LINE_X2, IDC_LINE_Y2, m_ptDragCurrent);
    return;
  }
  WritePoint(doc, IDC_BL_X1, IDC_BL_Y1, m_ptDragStart);
  WritePoint(doc, IDC_BL_X2, IDC_BL_Y2, m_ptDragCurrent);
  // The band follows the mouse until the next left press applies it.
  SetCapture();
  // Corners 2 and 3 start on the first edge, so the band has no width until the mouse moves.
  m_ptBand[0] = m_ptBand[2] = m_ptDragStart;
  m_ptBand[1] = m_ptBand[3] = m_ptDragCurrent;
  DrawBand(false);
}
