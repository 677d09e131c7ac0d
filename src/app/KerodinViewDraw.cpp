// The scene drawing of the view: the whole model into the base layer, the
// items under edit highlighted into the composite layer, the corner labels,
// and the horizontal prediction grid over the background image.

#include <cmath>
#include <numbers>

#include "app/KerodinDoc.h"
#include "app/KerodinView.h"
#include "docfile/LineInfo.h"
#include "docfile/PlotInfo.h"
#include "docfile/TextInfo.h"
#include "editing/PredictionSetup.h"
#include "platform/core/Format.h"

namespace {

// Colours of the items (COLORREF, 0x00BBGGRR).
constexpr COLORREF kGroundLineColor = 0x001177;
// A wall takes kShoulderColor when its kind is Shoulder and kWallColor for every other kind (see
// DrawWallShape).
constexpr COLORREF kWallColor = 0xFF0000;
constexpr COLORREF kShoulderColor = 0x3C76BC;
constexpr COLORREF kRoadColor = 0x828282;
constexpr COLORREF kTunnelColor = 0x141414;
constexpr COLORREF kElevatedColor = 0x0000FF;
constexpr COLORREF kCanalRoadColor = 0xFF00FF;
constexpr COLORREF kLaneColor = 0x000000;
// kOutputRangeColor and kVirtualLaneColor hold the same value, so DrawVirtualLaneShape swaps the
// pair: a virtual lane is drawn in kVirtualLaneColor and its output range in kLaneColor, keeping
// the range apart from its own lane.
constexpr COLORREF kOutputRangeColor = 0x0000FF;
constexpr COLORREF kVirtualLaneColor = 0x0000FF;
constexpr COLORREF kBuildingColor = 0x00FF00;
constexpr COLORREF kPredictionColor = 0x0000FF;

// Pen widths in pixels: 1 for items drawn in the base layer, 3 for the items under edit that the
// overlay highlights.
constexpr int kNormalWidth = 1;
constexpr int kSelectedWidth = 3;

// Builds a pen description from a colour, width and pen style (solid by default); every other
// field keeps CLineInfo's default, so there is no fill or hatch unless a caller sets one.
CLineInfo LineStyle(COLORREF color, int width, int penStyle = PS_SOLID) {
  CLineInfo style;
  style.m_crColor = static_cast<int>(color);
  style.m_nWidth = width;
  style.m_nPenStyle = penStyle;
  return style;
}

// A 1-pixel frame of a polygon.
CLineInfo FrameStyle(COLORREF color) { return LineStyle(color, kNormalWidth); }

// Outlined areas: a hatch on a transparent background with a frame.
CLineInfo HatchStyle(COLORREF color) {
  // The backward-diagonal hatch marks areas (wall bands, buildings) in the base layer; their
  // outline is drawn separately by DrawAreaItem.
  CLineInfo style = LineStyle(color, kNormalWidth);
  style.m_bHatch = 1;
  style.m_nHatchStyle = HS_BDIAGONAL;
  return style;
}

// A filled area with a 1-pixel frame, used only for a wall band or a building under edit.
CLineInfo SolidAreaStyle(COLORREF color) {
  CLineInfo style = LineStyle(color, kNormalWidth);
  style.m_bFill = 1;
  return style;
}

// Maps a running state to its line colour; any state outside the four listed gets the default
// colour, so a bad value still draws.
COLORREF RunningStateColor(int state) {
  switch (state) {
    case ERunningState::Steady: return 0xFFBF00;
    case ERunningState::NonSteady: return 0x00FFFF;
    case ERunningState::Decelerating: return 0x0045FF;
    case ERunningState::Accelerating: return 0x00FF00;
    default: return 0xFFFFFF;
  }
}

// The pen of a traffic type: dash-dot at toll gates, dots at signals,
// dashes at roundabouts, solid elsewhere.
int TrafficPenStyle(int type) {
  // Types not listed here, General and InterchangeJunction among them, fall to the solid pen.
  switch (type) {
    case ETrafficType::TollGateMainEtc:
    case ETrafficType::TollGateIcEtc:
    case ETrafficType::TollGateGeneralLane: return PS_DASHDOT;
    case ETrafficType::SignalPractical:
    case ETrafficType::SignalSimplified: return PS_DOT;
    case ETrafficType::RoundaboutRing:
    case ETrafficType::RoundaboutEntryExit: return PS_DASH;
    default: return PS_SOLID;
  }
}

// The stretch between two stations of a ground line moved sideways.
CPolyline Stretch(const CGroundLine& groundLine, double from, double to, double offset) {
  // The sub-polyline between the stations is cut first and then shifted sideways by offset, so the
  // offset follows the bends of that stretch only.
  return groundLine.m_polyline.GetSubPolyline(from, to).GetOffsetPolyline(offset, 0);
}

// Both must hold: a positive output count and at least one vehicle class flagged in m_bOutput; a
// count with no flags set draws no range.
bool HasOutputRange(const CTrafficLane& lane) {
  return lane.m_nOutputCount > 0 && std::any_of(std::begin(lane.m_bOutput), std::end(lane.m_bOutput),
                                                [](int flag) { return flag != 0; });
}

// A virtual lane shows a range only through the Large class flag; the other class flags are not
// looked at here.
bool HasVirtualOutputRange(const CTrafficLane& lane) {
  return lane.m_nOutputCount > 0 && lane.m_bOutput[EVehicleClass::Large] != 0;
}

// In Idle, Calculating and SizeEdit the view draws the committed model and DrawOverlay draws
// nothing; in every other mode the working model is drawn.
bool IsCommittedModelMode(int mode) {
  return mode == static_cast<int>(EEditMode::Idle) || mode == static_cast<int>(EEditMode::Calculating) ||
         mode == static_cast<int>(EEditMode::SizeEdit);
}

}  // namespace

// ---------------------------------------------------------------------------
// Geometry shared by the items

namespace {

// The band between two lines: the first line, the second in reverse, and the
// first point again.
std::vector<CPoint> BandOutline(const CKerodinViewData& view, const CPolyline& first, const CPolyline& second) {
  // The first line is kept in its own direction and the second appended reversed, so the points go
  // round the band. Example: first projects to A,B and second to C,D, giving A,B,D,C,A.
  std::vector<CPoint> outline = view.ProjectPolyline(first);
  const std::vector<CPoint> back = view.ProjectPolyline(second);
  outline.insert(outline.end(), back.rbegin(), back.rend());
  // The closing point is added only when some point exists; two empty lines give an empty outline
  // and nothing is drawn.
  if (!outline.empty()) outline.push_back(outline.front());
  return outline;
}

// A road's band over the stretch of its ground line between two stations
// (the whole line when whole is set).
std::vector<CPoint> RoadBand(const CKerodinViewData& view, const CGroundLine& groundLine, const CRoad& road,
                             bool whole, double from, double to) {
  // With whole set, from and to are ignored and the full ground line is used, which is why
  // DrawRoad passes 0 for both.
  const CPolyline line = whole ? groundLine.m_polyline : groundLine.m_polyline.GetSubPolyline(from, to);
  // The band's edges lie half the road width either side of the road's offset. Example: width 7
  // and offset 2 put the edges at 5.5 and -1.5 from the ground line.
  const double half = road.m_dWidth * 0.5;
  return BandOutline(view, line.GetOffsetPolyline(road.m_dHorizontalOffset + half, 0),
                     line.GetOffsetPolyline(road.m_dHorizontalOffset - half, 0));
}

// The band of a tunnel, an elevated road or a semi-underground road: its
// road's band between its stations.
template <class T>
std::vector<CPoint> StructureBand(const CKerodinViewData& view, const CGroundLine& groundLine, const CRoad& road,
                                  const T& item) {
  // Works for any item with m_dStart and m_dEnd stations; the band always has the width and offset
  // of the road it belongs to.
  return RoadBand(view, groundLine, road, false, item.m_dStart, item.m_dEnd);
}

// A road band, a tunnel, an elevated road or a semi-underground road: a
// frame and its outline, or, under edit, the outline wide.
void DrawBandItem(Dc& dc, const std::vector<CPoint>& outline, COLORREF color, bool selected) {
  // Under edit only the wide outline is drawn, with no frame polygon beneath it.
  if (selected) {
    LineStyle(color, kSelectedWidth).DrawPolyline(dc, outline);
    return;
  }
  // Normally the polygon is framed in 1 pixel and then its outline is drawn again as a polyline in
  // the same colour and width.
  FrameStyle(color).DrawPolygon(dc, outline);
  LineStyle(color, kNormalWidth).DrawPolyline(dc, outline);
}

// A wall band or a building: hatched and framed with its outline, or, under
// edit, filled with the outline wide.
void DrawAreaItem(Dc& dc, const std::vector<CPoint>& outline, COLORREF color, bool selected) {
  // Under edit the area is filled solid and then outlined 3 pixels wide.
  if (selected) {
    SolidAreaStyle(color).DrawPolygon(dc, outline);
    LineStyle(color, kSelectedWidth).DrawPolyline(dc, outline);
    return;
  }
  // Normally the area is hatched with its frame, then its outline is drawn as a 1-pixel polyline.
  HatchStyle(color).DrawPolygon(dc, outline);
  LineStyle(color, kNormalWidth).DrawPolyline(dc, outline);
}

void DrawWallShape(Dc& dc, const CKerodinViewData& view, const CWall& wall, const CGroundLine& groundLine,
                   bool selected) {
  const COLORREF color = wall.m_nKind == EWallKind::Shoulder ? kShoulderColor : kWallColor;
  // The foot is the wall's stretch already moved by its horizontal offset; every shape below is
  // built from this line.
  const CPolyline foot = Stretch(groundLine, wall.m_dStart, wall.m_dEnd, wall.m_dHorizontalOffset);
  // Knife-edge walls, unified barriers and shoulders are thin: they have no thickness either side,
  // only an optional top offset.
  const bool thin =
      wall.m_nKind == EWallKind::KnifeEdge || wall.m_nKind == EWallKind::UnifiedBarrier || wall.m_nKind == EWallKind::Shoulder;
  // A thin wall with a top offset of zero has no area, so it becomes a single line along its foot,
  // 3 pixels wide under edit and 1 otherwise.
  if (thin && wall.m_dTopOffset == 0) {
    LineStyle(color, selected ? kSelectedWidth : kNormalWidth).DrawPolyline(dc, view.ProjectPolyline(foot));
    return;
  }
  // A thin wall bands from its foot to the foot moved by the top offset; any other wall bands from
  // the left distance to minus the right distance around the foot. Example: left 0.5 and right 0.3
  // give edges at +0.5 and -0.3 from the foot.
  const std::vector<CPoint> outline =
      thin ? BandOutline(view, foot, foot.GetOffsetPolyline(wall.m_dTopOffset, 0))
           : BandOutline(view, foot.GetOffsetPolyline(wall.m_dLeftDistance, 0),
                         foot.GetOffsetPolyline(-wall.m_dRightDistance, 0));
  DrawAreaItem(dc, outline, color, selected);
}

// A stretch of a lane's line (the road's and the lane's offsets added)
// between two stations.
void DrawLaneStretch(Dc& dc, const CKerodinViewData& view, const CGroundLine& groundLine, double offset, double from,
                     double to, COLORREF color, int width) {
  // The offset is the sum the caller gives (road plus lane offset); the stretch is cut and shifted
  // by Stretch and then projected.
  LineStyle(color, width).DrawPolyline(dc, view.ProjectPolyline(Stretch(groundLine, from, to, offset)));
}

// A lane between its stations, then its output range, in the pen width.
void DrawLaneShape(Dc& dc, const CKerodinViewData& view, const CTrafficLane& lane, const CRoad& road,
                   const CGroundLine& groundLine, int width) {
  // The lane's line sits at the road's offset plus its own. Example: road offset 2 and lane offset
  // -1.75 draw the lane 0.25 from the ground line.
  const double offset = road.m_dHorizontalOffset + lane.m_dOffset;
  DrawLaneStretch(dc, view, groundLine, offset, lane.m_dStart, lane.m_dEnd, kLaneColor, width);
  // The range is drawn after the lane, so on the stations the two share it lies over the lane line
  // in its own colour.
  if (HasOutputRange(lane))
    DrawLaneStretch(dc, view, groundLine, offset, lane.m_dOutputFrom, lane.m_dOutputTo, kOutputRangeColor, width);
}

// A virtual lane along its elevated road, then its output range, in the pen
// width.
void DrawVirtualLaneShape(Dc& dc, const CKerodinViewData& view, const CTrafficLane& lane, const CElevatedBridge& bridge,
                          const CRoad& road, const CGroundLine& groundLine, int width) {
  // A virtual lane spans its elevated road's stations, not the lane's own m_dStart and m_dEnd.
  const double offset = road.m_dHorizontalOffset + lane.m_dOffset;
  DrawLaneStretch(dc, view, groundLine, offset, bridge.m_dStart, bridge.m_dEnd, kVirtualLaneColor, width);
  // The output range is drawn in kLaneColor here, since kVirtualLaneColor already equals the usual
  // range colour.
  if (HasVirtualOutputRange(lane))
    DrawLaneStretch(dc, view, groundLine, offset, lane.m_dOutputFrom, lane.m_dOutputTo, kLaneColor, width);
}

// The plus sign of a prediction point.
void DrawPlus(Dc& dc, CPoint at, int halfSize, bool filled, int penWidth) {
  // Every prediction point is a plus in kPredictionColor; the callers choose the half size, fill
  // and pen width.
  CPlotInfo plot;
  plot.m_nShape = CPlotInfo::Plus;
  plot.m_nHalfSize = halfSize;
  plot.m_crColor = static_cast<int>(kPredictionColor);
  plot.m_bFilled = filled ? 1 : 0;
  plot.m_nPenWidth = penWidth;
  plot.Draw(dc, at.x, at.y);
}

std::vector<CPoint> BuildingOutline(const CKerodinViewData& view, const CBuilding& building) {
  CPolyline corners;
  // Building corners are plan points only, so each is placed at z 0 before projection.
  for (const CVertex2D& c : building.m_corners) corners.m_points.push_back({c.x, c.y, 0});
  // Repeating the first corner closes the ring; front() needs at least one corner in the building.
  corners.m_points.push_back(corners.m_points.front());
  return view.ProjectPolyline(corners);
}

}  // namespace

// ---------------------------------------------------------------------------
// One operation per item and form

void CKerodinView::DrawGroundLine(Dc& dc, const CGroundLine& groundLine) {
  // The plain ground line is a 1-pixel line of its projected points.
  LineStyle(kGroundLineColor, kNormalWidth).DrawPolyline(dc, m_viewData.ProjectPolyline(groundLine.m_polyline));
}

// Under edit the line is drawn 3 pixels wide and each segment is given an arrowhead, so the
// direction of stationing can be seen.
void CKerodinView::DrawGroundLineSelected(Dc& dc, const CGroundLine& groundLine) {
  const CLineInfo style = LineStyle(kGroundLineColor, kSelectedWidth);
  const std::vector<CPoint> points = m_viewData.ProjectPolyline(groundLine.m_polyline);
  style.DrawPolyline(dc, points);
  // Each segment again, with an arrowhead at its end showing the direction.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const CPoint s = points[i];
    const CPoint e = points[i + 1];
    style.DrawSegment(dc, s.x, s.y, e.x, e.y);
    // A segment whose ends project to the same pixel takes angle 0, so its arrowhead points along
    // +x.
    const double a = (s.x == e.x && s.y == e.y) ? 0.0 : std::atan2(double(e.y - s.y), double(e.x - s.x));
    // Two barbs at ±45° from the segment's direction, each reaching 10 pixels back from the end
    // point. Example: a segment pointing along +x (a = 0) gets barbs from (e.x-7, e.y-7) and
    // (e.x-7, e.y+7), 10·cos 45° ≈ 7.07 truncated to 7.
    for (double turn : {std::numbers::pi / 4, -std::numbers::pi / 4}) {
      const int bx = e.x - static_cast<int>(10 * std::cos(a + turn));
      const int by = e.y - static_cast<int>(10 * std::sin(a + turn));
      style.DrawSegment(dc, bx, by, e.x, e.y);
    }
  }
}

// The plain and highlighted forms share DrawWallShape and differ only by the selected flag; the
// same pairing holds for the items below.
void CKerodinView::DrawWall(Dc& dc, const CWall& wall, const CGroundLine& groundLine) {
  DrawWallShape(dc, m_viewData, wall, groundLine, false);
}

void CKerodinView::DrawWallSelected(Dc& dc, const CWall& wall, const CGroundLine& groundLine) {
  DrawWallShape(dc, m_viewData, wall, groundLine, true);
}

// The whole flag makes RoadBand use the full ground line; the stations 0 and 0 are not read.
void CKerodinView::DrawRoad(Dc& dc, const CRoad& road, const CGroundLine& groundLine) {
  DrawBandItem(dc, RoadBand(m_viewData, groundLine, road, true, 0, 0), kRoadColor, false);
}

void CKerodinView::DrawRoadSelected(Dc& dc, const CRoad& road, const CGroundLine& groundLine) {
  DrawBandItem(dc, RoadBand(m_viewData, groundLine, road, true, 0, 0), kRoadColor, true);
}

void CKerodinView::DrawTunnel(Dc& dc, const CTunnel& tunnel, const CRoad& road, const CGroundLine& groundLine) {
  DrawBandItem(dc, StructureBand(m_viewData, groundLine, road, tunnel), kTunnelColor, false);
}

void CKerodinView::DrawTunnelSelected(Dc& dc, const CTunnel& tunnel, const CRoad& road,
                                      const CGroundLine& groundLine) {
  DrawBandItem(dc, StructureBand(m_viewData, groundLine, road, tunnel), kTunnelColor, true);
}

void CKerodinView::DrawElevatedBridge(Dc& dc, const CElevatedBridge& bridge, const CRoad& road,
                                      const CGroundLine& groundLine) {
  DrawBandItem(dc, StructureBand(m_viewData, groundLine, road, bridge), kElevatedColor, false);
}

void CKerodinView::DrawElevatedBridgeSelected(Dc& dc, const CElevatedBridge& bridge, const CRoad& road,
                                              const CGroundLine& groundLine) {
  DrawBandItem(dc, StructureBand(m_viewData, groundLine, road, bridge), kElevatedColor, true);
}

void CKerodinView::DrawCanalRoad(Dc& dc, const CCanalRoad& canal, const CRoad& road, const CGroundLine& groundLine) {
  DrawBandItem(dc, StructureBand(m_viewData, groundLine, road, canal), kCanalRoadColor, false);
}

void CKerodinView::DrawCanalRoadSelected(Dc& dc, const CCanalRoad& canal, const CRoad& road,
                                         const CGroundLine& groundLine) {
  DrawBandItem(dc, StructureBand(m_viewData, groundLine, road, canal), kCanalRoadColor, true);
}

// The normal and highlighted virtual lanes differ only in pen width; colours stay as
// DrawVirtualLaneShape chooses.
void CKerodinView::DrawVirtualLane(Dc& dc, const CTrafficLane& lane, const CElevatedBridge& bridge, const CRoad& road,
                                   const CGroundLine& groundLine) {
  DrawVirtualLaneShape(dc, m_viewData, lane, bridge, road, groundLine, kNormalWidth);
}

void CKerodinView::DrawVirtualLaneSelected(Dc& dc, const CTrafficLane& lane, const CElevatedBridge& bridge,
                                           const CRoad& road, const CGroundLine& groundLine) {
  DrawVirtualLaneShape(dc, m_viewData, lane, bridge, road, groundLine, kSelectedWidth);
}

void CKerodinView::DrawLane(Dc& dc, const CTrafficLane& lane, const CRoad& road, const CGroundLine& groundLine) {
  DrawLaneShape(dc, m_viewData, lane, road, groundLine, kNormalWidth);
}

void CKerodinView::DrawLaneSelected(Dc& dc, const CTrafficLane& lane, const CRoad& road,
                                    const CGroundLine& groundLine) {
  DrawLaneShape(dc, m_viewData, lane, road, groundLine, kSelectedWidth);
}

void CKerodinView::DrawLaneOutputRange(Dc& dc, const CTrafficLane& lane, const CRoad& road,
                                       const CGroundLine& groundLine) {
  // Nothing is drawn for a lane without an output range, by the same test as DrawLaneShape.
  if (!HasOutputRange(lane)) return;
  // DrawModel and DrawOverlay call this after the running sections, so the range stays visible
  // over them.
  DrawLaneStretch(dc, m_viewData, groundLine, road.m_dHorizontalOffset + lane.m_dOffset, lane.m_dOutputFrom,
                  lane.m_dOutputTo, kOutputRangeColor, kNormalWidth);
}

void CKerodinView::DrawRunningSection(Dc& dc, const CRunningSection& section, const CTrafficLane& lane,
                                      const CRoad& road, const CGroundLine& groundLine) {
  // A section lies on its lane's line (road plus lane offset) between the section's own stations.
  const std::vector<CPoint> line = m_viewData.ProjectPolyline(
      Stretch(groundLine, section.m_dStart, section.m_dEnd, road.m_dHorizontalOffset + lane.m_dOffset));
  // Colour tells the running state and the pen pattern the traffic type, both in one 1-pixel line.
  LineStyle(RunningStateColor(section.m_nRunningState), kNormalWidth, TrafficPenStyle(section.m_nTrafficType))
      .DrawPolyline(dc, line);
}

void CKerodinView::DrawRunningSectionSelected(Dc& dc, const CRunningSection& section, const CTrafficLane& lane,
                                              const CRoad& road, const CGroundLine& groundLine) {
  const std::vector<CPoint> line = m_viewData.ProjectPolyline(
      Stretch(groundLine, section.m_dStart, section.m_dEnd, road.m_dHorizontalOffset + lane.m_dOffset));
  // The wide solid line carries the state colour; the patterned line over it carries the type.
  const COLORREF stateColor = RunningStateColor(section.m_nRunningState);
  LineStyle(stateColor, kSelectedWidth).DrawPolyline(dc, line);
  // Over the wide line, the traffic type in a colour of its own.
  const int type = section.m_nTrafficType;
  const int pen = TrafficPenStyle(type);
  COLORREF color = stateColor;
  // General and interchange/junction sections get 0x000000; the patterned types get a colour per
  // pattern; any other type draws solid in the state colour, which matches the wide line beneath
  // it.
  if (type == ETrafficType::General || type == ETrafficType::InterchangeJunction)
    color = 0x000000;
  else if (pen == PS_DASHDOT)
    color = 0xFF00FF;
  else if (pen == PS_DOT)
    color = 0x0000FF;
  else if (pen == PS_DASH)
    color = 0xFF0000;
  LineStyle(color, kNormalWidth, pen).DrawPolyline(dc, line);
}

// Normal and highlighted buildings share the outline and differ only in DrawAreaItem's selected
// flag.
void CKerodinView::DrawBuilding(Dc& dc, const CBuilding& building) {
  DrawAreaItem(dc, BuildingOutline(m_viewData, building), kBuildingColor, false);
}

void CKerodinView::DrawBuildingSelected(Dc& dc, const CBuilding& building) {
  DrawAreaItem(dc, BuildingOutline(m_viewData, building), kBuildingColor, true);
}

void CKerodinView::DrawPredictionPoint(Dc& dc, const CPredictivePoint& point) {
  // The normal point is an open plus of half size 5 at its full position, height included in the
  // projection.
  DrawPlus(dc, WorldToClient(point.m_ptPosition.x, point.m_ptPosition.y, point.m_ptPosition.z), 5, false, kNormalWidth);
}

void CKerodinView::DrawPredictionPointSelected(Dc& dc, const CPredictivePoint& point) {
  // A point under edit is a filled plus of half size 7 with a 3-pixel pen, so it stands out over
  // normal points.
  DrawPlus(dc, WorldToClient(point.m_ptPosition.x, point.m_ptPosition.y, point.m_ptPosition.z), 7, true,
           kSelectedWidth);
}

CString FormatMetres(double metres, int decimals) {
  // The value is printed with the requested number of decimals, for instance 2 decimals of 12.345
  // give "12.35" (per printf rounding).
  CString text = Format(u"%.*f", decimals, metres);
  // printf keeps the sign of a small negative value that rounds to zero.
  if (!text.empty() && text[0] == u'-' && text.find_first_not_of(u"-0.") == CString::npos) text.erase(0, 1);
  return text;
}

void CKerodinView::DrawCornerLabels(Dc& dc) {
  // The corners are given in image pixels, from the image size held in the view record.
  const double w = m_viewData.m_imageWidth;
  const double h = m_viewData.m_imageHeight;
  struct Corner {
    double x, y;
    int anchor;
  };
  // Each corner is paired with the text anchor named like it, so the label is placed by its
  // matching corner.
  const Corner corners[] = {{0, h, CTextInfo::BottomLeft},
                            {0, 0, CTextInfo::TopLeft},
                            {w, 0, CTextInfo::TopRight},
                            {w, h, CTextInfo::BottomRight}};
  CTextInfo text;
  for (const Corner& c : corners) {
    // Image pixels are taken back to world coordinates through the inverse of m_worldToImage.
    const CVector3D world = m_viewData.m_worldToImage.DeviceToLogical({c.x, c.y});
    text.m_nAnchor = c.anchor;
    // The world point is projected at height 0, so the label marks the image corner on the plan.
    const CPoint at = WorldToClient(world.x, world.y, 0);
    // The world coordinates are written in whole metres through FormatMetres, so no label reads
    // "-0m".
    text.Draw(dc, at.x, at.y, Format(u"(%sm, %sm)", FormatMetres(world.x, 0), FormatMetres(world.y, 0)));
  }
}

// ---------------------------------------------------------------------------
// The scene and the overlay

void CKerodinView::DrawModel(Dc& dc, CKerodinDoc* doc) {
  // The mode picks the model: committed in Idle, Calculating and SizeEdit, working otherwise.
  const int mode = doc->m_nEditMode;
  const bool committed = IsCommittedModelMode(mode);
  CRoadTrafficNoise& model = committed ? doc->m_committedModel : doc->m_workingModel;
  // The item under edit is drawn highlighted by the overlay, not here; in
  // its own list mode every item of its kind stays.
  auto underEdit = [&](const auto& group, EEditMode listMode, const CIndexPath& path) {
    return !committed && mode != static_cast<int>(listMode) && group.HasTarget() && group.m_nSelIndex >= 0 &&
           group.GetSelItemPath() == path;
  };

  // Order sets what lies on top: per ground line the line, then each road's band, tunnels,
  // elevated roads with their virtual lanes, semi-underground roads and lanes with sections, then
  // the walls; buildings, prediction points and corner labels come last.
  for (int g = 0; g < static_cast<int>(model.m_groundLines.size()); ++g) {
    const CGroundLine& gl = model.m_groundLines[static_cast<std::size_t>(g)];
    if (!underEdit(doc->m_groundLineGroup, EEditMode::GroundLineList, {g})) DrawGroundLine(dc, gl);
    for (int r = 0; r < static_cast<int>(gl.m_roads.size()); ++r) {
      const CRoad& road = gl.m_roads[static_cast<std::size_t>(r)];
      if (!underEdit(doc->m_roadGroup, EEditMode::RoadList, {g, r})) DrawRoad(dc, road, gl);
      for (int t = 0; t < static_cast<int>(road.m_tunnels.size()); ++t)
        if (!underEdit(doc->m_tunnelGroup, EEditMode::TunnelList, {g, r, t}))
          DrawTunnel(dc, road.m_tunnels[static_cast<std::size_t>(t)], road, gl);
      for (int b = 0; b < static_cast<int>(road.m_bridges.size()); ++b) {
        const CElevatedBridge& bridge = road.m_bridges[static_cast<std::size_t>(b)];
        if (!underEdit(doc->m_elevatedBridgeGroup, EEditMode::ElevatedBridgeList, {g, r, b}))
          DrawElevatedBridge(dc, bridge, road, gl);
        for (int v = 0; v < static_cast<int>(bridge.m_virtualLanes.size()); ++v)
          if (!underEdit(doc->m_virtualLaneGroup, EEditMode::VirtualLaneList, {g, r, b, v}))
            DrawVirtualLane(dc, bridge.m_virtualLanes[static_cast<std::size_t>(v)], bridge, road, gl);
      }
      for (int c = 0; c < static_cast<int>(road.m_canalRoads.size()); ++c)
        if (!underEdit(doc->m_canalRoadGroup, EEditMode::CanalRoadList, {g, r, c}))
          DrawCanalRoad(dc, road.m_canalRoads[static_cast<std::size_t>(c)], road, gl);
      for (int l = 0; l < static_cast<int>(road.m_lanes.size()); ++l) {
        const CTrafficLane& lane = road.m_lanes[static_cast<std::size_t>(l)];
        // A hidden lane also skips its range, which DrawOverlay draws with the lane under edit.
        const bool laneShown = !underEdit(doc->m_laneGroup, EEditMode::LaneList, {g, r, l});
        if (laneShown) DrawLane(dc, lane, road, gl);
        for (int s = 0; s < static_cast<int>(lane.m_sections.size()); ++s)
          if (!underEdit(doc->m_runningSectionGroup, EEditMode::RunningSectionList, {g, r, l, s}))
            DrawRunningSection(dc, lane.m_sections[static_cast<std::size_t>(s)], lane, road, gl);
        // The range once more, over the sections.
        if (laneShown) DrawLaneOutputRange(dc, lane, road, gl);
      }
    }
    // Walls are drawn after all roads of their ground line, so a wall lies over the road bands.
    for (int w = 0; w < static_cast<int>(gl.m_walls.size()); ++w)
      if (!underEdit(doc->m_wallGroup, EEditMode::WallList, {g, w}))
        DrawWall(dc, gl.m_walls[static_cast<std::size_t>(w)], gl);
  }
  // Buildings hang off the model, not a ground line, so their path holds the building index alone.
  for (int b = 0; b < static_cast<int>(model.m_buildings.size()); ++b)
    if (!underEdit(doc->m_buildingGroup, EEditMode::BuildingList, {b}))
      DrawBuilding(dc, model.m_buildings[static_cast<std::size_t>(b)]);

  // In PredictionEdit the points come from DrawOverlay instead, from the set-up under edit.
  if (mode != static_cast<int>(EEditMode::PredictionEdit)) {
    const CCalcInfo& info = model.m_calcInfo;
    // Single draws one point, Multiple the point list, and any other prediction mode the grid
    // points.
    if (info.m_nMode == EPredictionMode::Single) {
      DrawPredictionPoint(dc, info.m_point);
    } else {
      for (const CPredictivePoint& p : info.m_nMode == EPredictionMode::Multiple ? info.m_points : info.m_gridPoints)
        DrawPredictionPoint(dc, p);
    }
  }
  // The labels come last so that no item covers them.
  DrawCornerLabels(dc);
}

void CKerodinView::DrawOverlay(Dc& dc, CKerodinDoc* doc) {
  const int mode = doc->m_nEditMode;
  // The committed modes show no overlay; everything highlighted below comes from the working
  // model.
  if (IsCommittedModelMode(mode)) return;
  CRoadTrafficNoise& m = doc->m_workingModel;
  // A selected item resolves only through a path that leads to it, so the
  // items above it exist too.
  auto groundLine = [&](const CIndexPath& p) -> const CGroundLine& { return m.m_groundLines[std::size_t(p[0])]; };
  auto road = [&](const CIndexPath& p) -> const CRoad& { return groundLine(p).m_roads[std::size_t(p[1])]; };
  auto lane = [&](const CIndexPath& p) -> const CTrafficLane& { return road(p).m_lanes[std::size_t(p[2])]; };
  auto bridge = [&](const CIndexPath& p) -> const CElevatedBridge& { return road(p).m_bridges[std::size_t(p[2])]; };

  // Each group with a selected item draws that item highlighted over the composite layer, in the
  // same order of kinds as DrawModel.
  if (const CGroundLine* item = doc->m_groundLineGroup.GetSelItem(m)) DrawGroundLineSelected(dc, *item);
  if (const CRoad* item = doc->m_roadGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_roadGroup.GetTargetPath();
    DrawRoadSelected(dc, *item, groundLine(p));
  }
  if (const CTunnel* item = doc->m_tunnelGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_tunnelGroup.GetTargetPath();
    DrawTunnelSelected(dc, *item, road(p), groundLine(p));
  }
  if (const CElevatedBridge* item = doc->m_elevatedBridgeGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_elevatedBridgeGroup.GetTargetPath();
    DrawElevatedBridgeSelected(dc, *item, road(p), groundLine(p));
  }
  if (const CTrafficLane* item = doc->m_virtualLaneGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_virtualLaneGroup.GetTargetPath();
    DrawVirtualLaneSelected(dc, *item, bridge(p), road(p), groundLine(p));
  }
  if (const CCanalRoad* item = doc->m_canalRoadGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_canalRoadGroup.GetTargetPath();
    DrawCanalRoadSelected(dc, *item, road(p), groundLine(p));
  }
  if (const CTrafficLane* item = doc->m_laneGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_laneGroup.GetTargetPath();
    DrawLaneSelected(dc, *item, road(p), groundLine(p));
  }
  if (const CRunningSection* item = doc->m_runningSectionGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_runningSectionGroup.GetTargetPath();
    DrawRunningSectionSelected(dc, *item, lane(p), road(p), groundLine(p));
    // The lane's output range is drawn again over the highlighted section so it is not hidden by
    // the wide line.
    DrawLaneOutputRange(dc, lane(p), road(p), groundLine(p));
  }
  if (const CWall* item = doc->m_wallGroup.GetSelItem(m)) {
    const CIndexPath& p = doc->m_wallGroup.GetTargetPath();
    DrawWallSelected(dc, *item, groundLine(p));
  }
  if (const CBuilding* item = doc->m_buildingGroup.GetSelItem(m)) DrawBuildingSelected(dc, *item);

  // Prediction points are highlighted only while the prediction set-up is being edited.
  if (mode != static_cast<int>(EEditMode::PredictionEdit)) return;
  const CCalcInfo* info = doc->m_predictionGroup.GetTarget(m);
  // No set-up under edit draws no points.
  if (info == nullptr) return;
  if (info->m_nMode == EPredictionMode::Single) {
    DrawPredictionPointSelected(dc, info->m_point);
  } else if (info->m_nMode == EPredictionMode::Multiple) {
    for (int i = 0; i < static_cast<int>(info->m_points.size()); ++i) {
      // In Multiple mode only the point at m_nSelIndex is highlighted; an index matching no point
      // leaves all points normal.
      if (i == doc->m_predictionGroup.m_nSelIndex)
        DrawPredictionPointSelected(dc, info->m_points[static_cast<std::size_t>(i)]);
      else
        DrawPredictionPoint(dc, info->m_points[static_cast<std::size_t>(i)]);
    }
  } else {
    // Grid points are all highlighted, since the grid is edited as a whole.
    for (const CPredictivePoint& p : info->m_gridPoints) DrawPredictionPointSelected(dc, p);
  }
}

void CKerodinView::GeneratePredictionGrid() {
  CKerodinDoc* doc = GetDocument();
  // Without a document or a prediction set-up under edit nothing is made.
  if (doc == nullptr) return;
  CCalcInfo* target = doc->m_predictionGroup.GetTarget(doc->m_workingModel);
  if (target == nullptr) return;
  // The grid is written into the set-up of the working model; the background size comes from
  // m_viewData and the heights from the committed model.
  GenerateHorizontalGrid(*target, m_viewData, doc->m_committedModel);
}

// ---------------------------------------------------------------------------
// Transforms

CPoint CKerodinView::WorldToClient(double x, double y, double z) const { return m_viewData.ProjectPoint({x, y, z}); }

CVector3D CKerodinView::ClientToWorld(CPoint point) const {
  // The client point is taken back to image pixels through the inverse of m_imageToScreen, then to
  // world coordinates through the inverse of m_worldToImage.
  const CVector3D image = m_viewData.m_imageToScreen.DeviceToLogical({double(point.x), double(point.y)});
  const CVector3D world = m_viewData.m_worldToImage.DeviceToLogical({image.x, image.y});
  // A client point carries no height, so the world point always has z 0.
  return {world.x, world.y, 0};
}
