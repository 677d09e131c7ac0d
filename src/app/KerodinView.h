#pragma once
// The view of a document window. It shows the scene over the background
// image of its own display record and turns the mouse into pan, zoom and
// picks for the document's open dialog.
//
// Drawing never goes straight to the window: the view keeps two layers of
// the client's size, the base (background and scene) and the composite
// (base plus the items under edit, highlighted), and a screen image, which
// is what the window shows. A repaint copies the composite into the screen
// image; the mouse feedback (rubber lines, the building band, click marks)
// is inverted into the screen image alone, so that drawing a figure twice
// removes it and the next repaint removes whatever is left.

#include <QImage>
#include <array>
#include <functional>
#include <mutex>
#include <optional>

#include "docfile/KerodinViewData.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/Dc.h"
#include "platform/qt/View.h"

class CCmdUI;
class CKerodinDoc;
class QMenu;

// The gesture in progress: the button and the keys held at its press.
struct EDragCode {
  enum Value : int {
    None = 0,
    Left = 1,
    ShiftLeft = 2,
    CtrlLeft = 3,
    AltLeft = 4,
    ShiftCtrlLeft = 5,
    AltShiftLeft = 6,
    AltCtrlLeft = 7,
    AltShiftCtrlLeft = 8,
    Right = 9,
    ShiftRight = 10,
    CtrlRight = 11,
    AltRight = 12,
    ShiftCtrlRight = 13,
    AltShiftRight = 14,
    AltCtrlRight = 15,
    AltShiftCtrlRight = 16
  };
};

// Key and button flags of a mouse message.
inline constexpr int MK_LBUTTON = 0x01;
inline constexpr int MK_RBUTTON = 0x02;
inline constexpr int MK_SHIFT = 0x04;
inline constexpr int MK_CONTROL = 0x08;
inline constexpr int MK_MBUTTON = 0x10;

// The gesture of a press or release of the button (MK_LBUTTON or
// MK_RBUTTON): flags that hold nothing but the button, Shift and Ctrl give
// the Shift, Ctrl and Shift + Ctrl codes; anything else (another button
// held too) the button alone. Alt moves each to its Alt code.
int GetDragCode(int button, int flags, bool alt);

// A length in metres with the given number of decimals, as the view writes
// coordinates; a value that rounds to zero reads as zero, never "-0".
CString FormatMetres(double metres, int decimals);

class CKerodinView : public CView {
  Q_OBJECT
 public:
  CKerodinView();
  ~CKerodinView() override;

  static CView* CreateObject() { return new CKerodinView; }
  CKerodinDoc* GetDocument() const;

  CKerodinViewData m_viewData;

  // Gesture state.
  int m_nDragCode = EDragCode::None;
  CPoint m_ptDragStart;
  CPoint m_ptDragCurrent;
  // The building band: 0 and 1 the edge dragged first, 2 and 3 the
  // opposite edge.
  CPoint m_ptBand[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};

  // The first update: the document's record of the view's position, or a
  // background image asked for; then the layers.
  void OnInitialUpdate() override;
  // On activation the view becomes the document's active view and the
  // document's mode text goes into the status bar.
  void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
  // Acts on an EUpdateHint; values above 6 do nothing.
  void OnUpdate(CView* sender, int hint) override;

  // Frees and recreates both layers at the client's size and draws them. A
  // layer that cannot be made leaves the view without layers (it shows the
  // plain fill) and says "メモリ不足", once until a rebuild succeeds.
  void RebuildBuffers(CKerodinDoc* doc);
  // Fill and background image (not while calculating), then the scene.
  void DrawBaseLayer(CKerodinDoc* doc);
  // The base layer over the composite layer, then the overlay.
  void RefreshOverlay(CKerodinDoc* doc);

  // The scene of the document's mode, without the items under edit.
  void DrawModel(Dc& dc, CKerodinDoc* doc);
  // The items under edit, highlighted (nothing in the modes 0 to 2).
  void DrawOverlay(Dc& dc, CKerodinDoc* doc);
  // The world coordinates of the background image's corners.
  void DrawCornerLabels(Dc& dc);

  void DrawGroundLine(Dc& dc, const CGroundLine& groundLine);
  void DrawGroundLineSelected(Dc& dc, const CGroundLine& groundLine);
  void DrawWall(Dc& dc, const CWall& wall, const CGroundLine& groundLine);
  void DrawWallSelected(Dc& dc, const CWall& wall, const CGroundLine& groundLine);
  void DrawRoad(Dc& dc, const CRoad& road, const CGroundLine& groundLine);
  void DrawRoadSelected(Dc& dc, const CRoad& road, const CGroundLine& groundLine);
  void DrawTunnel(Dc& dc, const CTunnel& tunnel, const CRoad& road, const CGroundLine& groundLine);
  void DrawTunnelSelected(Dc& dc, const CTunnel& tunnel, const CRoad& road, const CGroundLine& groundLine);
  void DrawElevatedBridge(Dc& dc, const CElevatedBridge& bridge, const CRoad& road, const CGroundLine& groundLine);
  void DrawElevatedBridgeSelected(Dc& dc, const CElevatedBridge& bridge, const CRoad& road,
                                  const CGroundLine& groundLine);
  void DrawVirtualLane(Dc& dc, const CTrafficLane& lane, const CElevatedBridge& bridge, const CRoad& road,
                       const CGroundLine& groundLine);
  void DrawVirtualLaneSelected(Dc& dc, const CTrafficLane& lane, const CElevatedBridge& bridge, const CRoad& road,
                               const CGroundLine& groundLine);
  void DrawCanalRoad(Dc& dc, const CCanalRoad& canal, const CRoad& road, const CGroundLine& groundLine);
  void DrawCanalRoadSelected(Dc& dc, const CCanalRoad& canal, const CRoad& road, const CGroundLine& groundLine);
  void DrawLane(Dc& dc, const CTrafficLane& lane, const CRoad& road, const CGroundLine& groundLine);
  void DrawLaneSelected(Dc& dc, const CTrafficLane& lane, const CRoad& road, const CGroundLine& groundLine);
  void DrawLaneOutputRange(Dc& dc, const CTrafficLane& lane, const CRoad& road, const CGroundLine& groundLine);
  void DrawRunningSection(Dc& dc, const CRunningSection& section, const CTrafficLane& lane, const CRoad& road,
                          const CGroundLine& groundLine);
  void DrawRunningSectionSelected(Dc& dc, const CRunningSection& section, const CTrafficLane& lane,
                                  const CRoad& road, const CGroundLine& groundLine);
  void DrawBuilding(Dc& dc, const CBuilding& building);
  void DrawBuildingSelected(Dc& dc, const CBuilding& building);
  void DrawPredictionPoint(Dc& dc, const CPredictivePoint& point);
  void DrawPredictionPointSelected(Dc& dc, const CPredictivePoint& point);

  // Fills the grid points of the prediction set-up under edit over the
  // whole background image: (divisions across + 1) columns of (divisions
  // up + 1) points, from the lower-left corner, at the set-up's height
  // above the committed model's ground. A division below 1 leaves the grid
  // empty.
  void GeneratePredictionGrid();

  // Command 32771: a new background image for this view.
  void OnChangeBackground();
  void OnUpdateChangeBackground(CCmdUI& ui);
  // The cross cursor while the document's dialog takes picks.
  void OnSetCursor();
  // The Edit menu at the screen point, in the mode Idle only.
  void OnContextMenu(const QPoint& screenPoint);

  // Mouse messages: the key and button flags (MK_...), the client point and
  // whether Alt is down.
  void OnLButtonDown(int flags, CPoint point, bool alt);
  void OnRButtonDown(int flags, CPoint point, bool alt);
  void OnMouseMove(int flags, CPoint point, bool alt);
  void OnLButtonUp(int flags, CPoint point, bool alt);
  void OnRButtonUp(int flags, CPoint point, bool alt);
  // Puts m_ptDragCurrent on the horizontal or vertical line through
  // m_ptDragStart, whichever is nearer in direction.
  void SnapToAxis();
  // Inverts the quadrilateral (winding fill) with the context's brush.
  void InvertQuad(Dc& dc, const CPoint points[4]);

  // Picks into the open dialog (by the document's mode).
  void HandleLeftClick(CKerodinDoc* doc);
  void HandleShiftLeftClick(CKerodinDoc* doc);
  void HandleAltLeftClick(CKerodinDoc* doc);
  void HandleLeftDrag(CKerodinDoc* doc);
  void HandleShiftLeftDrag(CKerodinDoc* doc);
  void HandleRightClick(CKerodinDoc* doc);
  void HandleAltRightClick(CKerodinDoc* doc);

  // Whether this view holds the mouse capture.
  bool HasCapture() const { return m_bCapture; }
  // The base (0) and composite (1) layers; null while there are none.
  const QImage& GetLayer(int index) const { return m_layer[index]; }
  // What the window shows.
  const QImage& GetScreenImage() const { return m_screen; }
  // The loaded background image; null when none is loaded.
  const QImage& GetBackgroundImage() const { return m_image; }

  // Makes a layer of the size (tests replace it to fail an allocation);
  // a null image is a failure.
  static std::function<QImage(const QSize&)> s_layerAllocator;

  // The fill behind the background image.
  static constexpr COLORREF kBackgroundFill = 0xFFF8F0;
  // The blank area's size when no image gives one.
  static constexpr double kBlankWidth = 500;
  static constexpr double kBlankHeight = 300;

 protected:
  void OnDraw(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  // What became of a background image asked for.
  enum class EImageLoad { Loaded, Failed, Refused };
  // Loads the image at the path into m_image; no image unless Loaded. A path
  // that names no regular file (a named pipe, a folder, a device) or a file
  // too large for a plan is Refused without being opened; one that is
  // missing or holds no readable image Failed.
  EImageLoad LoadImage(const CString& path);
  void FreeImage();
  // The fill and the background image at its place and zoom.
  void PaintBackground(Dc& dc);
  // The composite layer into the screen image, and the window repainted:
  // every piece of feedback goes.
  void Invalidate();
  // The screen image changed by feedback: the window shows it.
  void UpdateScreen();

  // Both transforms, forward (truncated) and back.
  CPoint WorldToClient(double x, double y, double z) const;
  CVector3D ClientToWorld(CPoint point) const;

  // Feedback straight into the screen image: the inverted rubber line, the
  // building band and a click mark. A line or band is removed only when it
  // is on the screen.
  void DrawRubberLine(CPoint from, CPoint to);
  void RemoveRubberLine();
  // The band as the inverted quadrilateral, or as the line of its first
  // edge.
  void DrawBand(bool asQuad);
  void RemoveBand();
  void DrawClickMark(CPoint point);

  void SetCapture();
  void ReleaseCapture();
  // The end of a gesture at the button's release: the rubber line and the
  // capture go, the code is taken again from the release's keys; the
  // distance from the press, or none without a gesture.
  std::optional<double> EndGesture(int button, int flags, CPoint point, bool alt);

  // Picking helpers: the station of a client point on the ground line under
  // edit (none without one), writing a control and pressing a button of the
  // open dialog.
  std::optional<double> StationAt(CKerodinDoc* doc, CPoint point) const;
  void WriteControl(CKerodinDoc* doc, int id, const CString& text);
  void WritePoint(CKerodinDoc* doc, int idX, int idY, CPoint point);
  void PressButton(CKerodinDoc* doc, int id, bool onlyWhenEnabled);
  // A drag written into the building editor, the prediction dialog or the
  // size dialog (the release point snapped first when snap is set).
  void HandleDrag(CKerodinDoc* doc, bool snap);

  std::recursive_mutex m_lock;
  QImage m_layer[2];
  QImage m_screen;
  CRect m_clientRect;
  bool m_bBuffersMade = false;  // the first update has made (or tried) the layers
  bool m_bLayersFailed = false;
  bool m_bCapture = false;

  QImage m_image;
  // The image scaled to the size it was last drawn at.
  QImage m_scaledImage;

  std::optional<std::pair<CPoint, CPoint>> m_rubberLine;
  std::optional<std::array<CPoint, 4>> m_shownBand;
};

// The display of a view without a stored record on an image of the size:
// y points up on the plan and the image's width spans 100 m; the image sits
// at the client's top-left corner, unzoomed.
CKerodinViewData MakeDefaultViewData(double imageWidth, double imageHeight);
