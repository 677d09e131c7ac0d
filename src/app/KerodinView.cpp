#include "app/KerodinView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/CommandIds.h"
#include "app/KerodinDoc.h"
#include "app/MainFrm.h"
#include "editing/UpdateHint.h"
#include "platform/core/FileIO.h"
#include "platform/core/Format.h"
#include "platform/qt/CmdTarget.h"
#include "platform/qt/MdiFrame.h"
#include "platform/qt/QtDc.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WinApp.h"

namespace {

// Site plans are large scans: an image of up to this many megabytes of
// pixels loads (Qt's own limit is 128).
constexpr int kImageAllocationLimitMB = 1024;
// A plan's file is no larger than its decoded pixels, save for its headers
// (a BMP's rows decode to as many bytes or more, a JPEG is compressed), so a
// file beyond the pixel limit and a megabyte of headers can give no image
// the reader would decode: it is refused before anything is read.
constexpr std::int64_t kMaxImageFileBytes = (std::int64_t{kImageAllocationLimitMB} + 1) << 20;
// Above this many pixels the scaled image is not kept: only the visible part
// is scaled at each drawing.
constexpr qint64 kMaxCachedScaledPixels = 16 * 1024 * 1024;

const char* const kImageFilter = "背景画像JPEG(*.jpg)|*.jpg|背景画像BMP(*.bmp)|*.bmp||";

CString ImageFailureText(const CString& path) { return Format(u"背景画像の読込に失敗しました.\n%s", path); }

QImage AllocateLayer(const QSize& size) { return QImage(size, QImage::Format_RGB32); }

QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Truncated toward zero, kept within a range where pixel arithmetic cannot
// overflow (a picture zoomed or panned very far).
int ToPixel(double v) {
  constexpr double kLimit = 1 << 30;
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

std::function<QImage(const QSize&)> CKerodinView::s_layerAllocator;

CKerodinViewData MakeDefaultViewData(double imageWidth, double imageHeight) {
  CKerodinViewData data;
  data.m_imageWidth = imageWidth;
  data.m_imageHeight = imageHeight;
  data.m_worldToImage = CDisplay{{0, imageHeight}, {1, 0}, {0, -1}, {0, 0}, 1.0};
  data.m_worldToImage.SetPixelsPerUnit(imageWidth, 100);
  data.m_imageToScreen = CDisplay{{0, 0}, {1, 0}, {0, 1}, {0, 0}, 1.0};
  data.m_imageToScreen.SetPixelsPerUnit(1, 1);
  return data;
}

CKerodinView::CKerodinView() {
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  setMouseTracking(true);
  // The context menu opens on the right button's release (OnRButtonUp).
  setContextMenuPolicy(Qt::DefaultContextMenu);
  QImageReader::setAllocationLimit(kImageAllocationLimitMB);
  OnCommand(ID_CHANGE_BACKGROUND, [this] { OnChangeBackground(); });
  OnUpdateCommand(ID_CHANGE_BACKGROUND, [this](CCmdUI& ui) { OnUpdateChangeBackground(ui); });
}

CKerodinView::~CKerodinView() = default;

CKerodinDoc* CKerodinView::GetDocument() const { return static_cast<CKerodinDoc*>(CView::GetDocument()); }

// ---------------------------------------------------------------------------
// Background image

CKerodinView::EImageLoad CKerodinView::LoadImage(const CString& path) {
  FreeImage();
  if (path.empty()) return EImageLoad::Failed;
  // The reader opens the file by name: a named pipe would hold the window
  // until some writer came, a device or a huge file would be read on and on.
  switch (CheckFileBeforeOpening(Utf16ToUtf8(path), kMaxImageFileBytes)) {
    case EFileCheck::Regular: break;
    case EFileCheck::Missing: return EImageLoad::Failed;
    case EFileCheck::NotRegular:
    case EFileCheck::TooLarge: return EImageLoad::Refused;
  }
  QImageReader reader(ToQString(path));
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull()) return EImageLoad::Failed;
  m_image = image.convertToFormat(QImage::Format_RGB32);
  return m_image.isNull() ? EImageLoad::Failed : EImageLoad::Loaded;
}

void CKerodinView::FreeImage() {
  m_image = QImage();
  m_scaledImage = QImage();
}

void CKerodinView::PaintBackground(Dc& dc) {
  dc.FillRect({0, 0, m_clientRect.right, m_clientRect.bottom}, DcBrush::Solid(kBackgroundFill));
  if (m_image.isNull()) return;
  auto* qtDc = dynamic_cast<QtDc*>(&dc);
  if (qtDc == nullptr) return;
  const CDisplay& s = m_viewData.m_imageToScreen;
  const QRect target(ToPixel(s.m_origin.x), ToPixel(s.m_origin.y), ToPixel(s.m_scale * m_viewData.m_imageWidth),
                     ToPixel(s.m_scale * m_viewData.m_imageHeight));
  if (target.width() <= 0 || target.height() <= 0) return;
  const int oldMode = dc.SetStretchBltMode(HALFTONE);
  if (qint64(target.width()) * target.height() <= kMaxCachedScaledPixels) {
    if (m_scaledImage.size() != target.size())
      m_scaledImage = m_image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qtDc->StretchImage(m_scaledImage, target);
  } else {
    m_scaledImage = QImage();
    qtDc->StretchImage(m_image, target);
  }
  dc.SetStretchBltMode(oldMode);
}

// ---------------------------------------------------------------------------
// Layers

void CKerodinView::RebuildBuffers(CKerodinDoc* doc) {
  std::lock_guard lock(m_lock);
  m_bBuffersMade = true;
  m_layer[0] = QImage();
  m_layer[1] = QImage();
  m_clientRect = {0, 0, width(), height()};
  // A window shrunk to nothing still gets a layer of one pixel.
  const QSize size(std::max(1, width()), std::max(1, height()));
  for (QImage& layer : m_layer) layer = s_layerAllocator ? s_layerAllocator(size) : AllocateLayer(size);
  if (m_layer[0].isNull() || m_layer[1].isNull()) {
    m_layer[0] = QImage();
    m_layer[1] = QImage();
    m_screen = QImage();
    const bool alreadyReported = m_bLayersFailed;
    m_bLayersFailed = true;
    if (!alreadyReported) AfxMessageBox(Utf8ToUtf16("メモリ不足"), EMessageIcon::Warning);
    return;
  }
  m_bLayersFailed = false;
  if (doc != nullptr && doc->m_nEditMode == static_cast<int>(EEditMode::Calculating)) {
    // A new layer holds nothing yet; the calculation's drawing leaves the
    // background alone, so it gets the plan once here.
    QtDc dc(m_layer[0]);
    PaintBackground(dc);
  }
  DrawBaseLayer(doc);
  RefreshOverlay(doc);
}

void CKerodinView::DrawBaseLayer(CKerodinDoc* doc) {
  std::lock_guard lock(m_lock);
  if (m_layer[0].isNull() || doc == nullptr) return;
  QtDc dc(m_layer[0]);
  if (doc->m_nEditMode != static_cast<int>(EEditMode::Calculating)) PaintBackground(dc);
  DrawModel(dc, doc);
}

void CKerodinView::RefreshOverlay(CKerodinDoc* doc) {
  std::lock_guard lock(m_lock);
  if (m_layer[0].isNull() || doc == nullptr) return;
  m_layer[1] = m_layer[0].copy();
  QtDc dc(m_layer[1]);
  DrawOverlay(dc, doc);
}

void CKerodinView::Invalidate() {
  std::lock_guard lock(m_lock);
  m_screen = m_layer[1].isNull() ? QImage() : m_layer[1].copy();
  m_rubberLine.reset();
  m_shownBand.reset();
  update();
}

void CKerodinView::UpdateScreen() { update(); }

void CKerodinView::OnDraw(QPainter& painter) {
  std::lock_guard lock(m_lock);
  if (GetDocument() == nullptr) return;
  if (m_screen.isNull())
    painter.fillRect(rect(), QColor::fromRgb(ToRgb(kBackgroundFill)));
  else
    painter.drawImage(0, 0, m_screen);
}

void CKerodinView::OnUpdate(CView*, int hint) {
  std::lock_guard lock(m_lock);
  CKerodinDoc* doc = GetDocument();
  switch (static_cast<EUpdateHint>(hint)) {
    case EUpdateHint::Repaint: break;
    case EUpdateHint::RedrawBaseReserved:
    case EUpdateHint::RedrawBase: DrawBaseLayer(doc); return;
    case EUpdateHint::CopyBase:
      if (!m_layer[0].isNull()) m_layer[1] = m_layer[0].copy();
      break;
    case EUpdateHint::RedrawOverlay: RefreshOverlay(doc); break;
    case EUpdateHint::RedrawAll:
      DrawBaseLayer(doc);
      RefreshOverlay(doc);
      break;
    case EUpdateHint::RebuildBuffers: RebuildBuffers(doc); break;
    default: return;
  }
  Invalidate();
  OnSetCursor();
}

void CKerodinView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  // Once the first update has made the layers, every size change remakes
  // them; a failed rebuild tries again at the next size.
  if (!m_bBuffersMade) return;
  RebuildBuffers(GetDocument());
  Invalidate();
}

// ---------------------------------------------------------------------------
// First update, activation, background command

void CKerodinView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CKerodinDoc* doc = GetDocument();
  if (doc == nullptr) return;
  const int index = doc->GetViewIndex(this);
  if (index >= 0 && index < static_cast<int>(doc->m_viewRecords.size())) {
    const CViewRecord& record = doc->m_viewRecords[static_cast<std::size_t>(index)];
    if (!record.m_viewInfo.IsEmpty() && GetParentFrame() != nullptr) GetParentFrame()->MoveTo(record.m_viewInfo);
    m_viewData = record.m_viewData;
    // An image that has gone shows nothing: the view draws on the fill. One
    // refused unopened is told, once the window shows the scene.
    const EImageLoad loaded = LoadImage(m_viewData.m_strImagePath);
    if (index == 0) doc->m_viewRecords.clear();
    RebuildBuffers(doc);
    Invalidate();
    if (loaded == EImageLoad::Refused)
      AfxMessageBox(ImageFailureText(m_viewData.m_strImagePath), EMessageIcon::Information);
    return;
  }
  double width = m_viewData.m_imageWidth;
  double height = m_viewData.m_imageHeight;
  CString path = m_viewData.m_strImagePath;
  bool load = !path.empty();
  if (!load) {
    // The user names the background, or the view gets the blank area (also
    // when the chosen file cannot be loaded).
    width = kBlankWidth;
    height = kBlankHeight;
    OpenFileRequest request;
    request.title = Utf8ToUtf16("読み込む背景画像ファイルを指定してください");
    request.filter = Utf8ToUtf16(kImageFilter);
    if (const std::optional<CString> chosen = AfxUi().AskOpenFileName(request)) {
      path = *chosen;
      load = true;
    }
  }
  const EImageLoad loaded = load ? LoadImage(path) : EImageLoad::Failed;
  if (loaded == EImageLoad::Loaded) {
    width = m_image.width();
    height = m_image.height();
  }
  if (width <= 0) width = kBlankWidth;
  if (height <= 0) height = kBlankHeight;
  m_viewData = MakeDefaultViewData(width, height);
  m_viewData.m_strImagePath = path;
  RebuildBuffers(doc);
  Invalidate();
  if (loaded == EImageLoad::Refused) AfxMessageBox(ImageFailureText(path), EMessageIcon::Information);
}

void CKerodinView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
  CKerodinDoc* doc = GetDocument();
  if (activate && doc != nullptr) {
    doc->m_pActiveView = this;
    doc->UpdateStatusText();
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void CKerodinView::OnUpdateChangeBackground(CCmdUI& ui) {
  const CKerodinDoc* doc = GetDocument();
  ui.Enable(doc != nullptr && doc->m_nEditMode == static_cast<int>(EEditMode::Idle));
}

void CKerodinView::OnChangeBackground() {
  CKerodinDoc* doc = GetDocument();
  if (doc == nullptr) return;
  if (CMainFrame* frame = TheMainFrame()) frame->SetMessageText(Utf8ToUtf16("[背景画像変更]"));
  OpenFileRequest request;
  request.title = Utf8ToUtf16("読み込むファイルを指定してください");
  request.filter = Utf8ToUtf16(kImageFilter);
  const std::optional<CString> chosen = AfxUi().AskOpenFileName(request);
  if (!chosen) return;
  if (LoadImage(*chosen) == EImageLoad::Loaded) {
    // The transforms stay: the scene keeps its scale and place in image
    // pixels.
    m_viewData.m_strImagePath = *chosen;
    m_viewData.m_imageHeight = m_image.height();
    m_viewData.m_imageWidth = m_image.width();
    doc->SetModifiedFlag(true);
    doc->ClearPathName();
    OnUpdate(nullptr, static_cast<int>(EUpdateHint::RebuildBuffers));
    return;
  }
  LoadImage(m_viewData.m_strImagePath);
  AfxUi().ShowMessageBox({Utf8ToUtf16("背景画像変更"), ImageFailureText(*chosen),
                          EMessageIcon::Information, EMessageButtons::Ok});
}

// ---------------------------------------------------------------------------
// Cursor and context menu

void CKerodinView::OnSetCursor() {
  const CKerodinDoc* doc = GetDocument();
  if (doc != nullptr && IsPickMode(doc->m_nEditMode))
    setCursor(Qt::CrossCursor);
  else
    unsetCursor();
}

void CKerodinView::enterEvent(QEnterEvent* event) {
  CView::enterEvent(event);
  OnSetCursor();
}

void CKerodinView::OnContextMenu(const QPoint& screenPoint) {
  const CKerodinDoc* doc = GetDocument();
  if (doc == nullptr || doc->m_nEditMode != static_cast<int>(EEditMode::Idle)) return;
  CMainFrame* frame = TheMainFrame();
  QMenu* edit = frame != nullptr ? frame->GetDocumentMenu(1) : nullptr;
  if (edit == nullptr) return;
  frame->raise();
  frame->activateWindow();
  // The menu's commands go through the main frame, which updates their
  // states as the menu opens.
  edit->exec(screenPoint);
}

void CKerodinView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // The mouse's menu opens on the right button's release; this event comes
  // at the press on some window systems. The menu key opens it here.
  if (event->reason() != QContextMenuEvent::Mouse) OnContextMenu(event->globalPos());
}

// ---------------------------------------------------------------------------
// Qt's mouse events as the mouse messages of the view

namespace {

int FlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  int flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

CPoint PointOf(const QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return {p.x(), p.y()};
}

}  // namespace

void CKerodinView::mousePressEvent(QMouseEvent* event) {
  const int flags = FlagsOf(event->buttons(), event->modifiers());
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  if (event->button() == Qt::LeftButton)
    OnLButtonDown(flags, PointOf(event), alt);
  else if (event->button() == Qt::RightButton)
    OnRButtonDown(flags, PointOf(event), alt);
  event->accept();
}

void CKerodinView::mouseReleaseEvent(QMouseEvent* event) {
  const int flags = FlagsOf(event->buttons(), event->modifiers());
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  if (event->button() == Qt::LeftButton) {
    OnLButtonUp(flags, PointOf(event), alt);
  } else if (event->button() == Qt::RightButton) {
    OnRButtonUp(flags, PointOf(event), alt);
    OnContextMenu(event->globalPosition().toPoint());
  }
  event->accept();
}

void CKerodinView::mouseMoveEvent(QMouseEvent* event) {
  OnSetCursor();
  OnMouseMove(FlagsOf(event->buttons(), event->modifiers()), PointOf(event),
              (event->modifiers() & Qt::AltModifier) != 0);
  event->accept();
}

void CKerodinView::SetCapture() {
  m_bCapture = true;
  if (isVisible() && QWidget::mouseGrabber() != this) grabMouse();
}

void CKerodinView::ReleaseCapture() {
  if (!m_bCapture) return;
  m_bCapture = false;
  if (QWidget::mouseGrabber() == this) releaseMouse();
}
