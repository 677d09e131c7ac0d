/*
 * Runs the size dialog. OnInitDialog reads the active view's two transforms, world to image and
 * image to screen, into six fields. OnApply writes a new scale and origin back into that view's
 * world-to-image transform. The view is looked up again on each call, so the dialog may act on a
 * view of another document. OnOK hands the dialog back to its document.
 */
#include "app/DialogSizeEdit.h"

#include <cmath>
#include <limits>

#include "app/ControlIds.h"
#include "app/KerodinDoc.h"
#include "app/KerodinView.h"
#include "platform/core/NumberInput.h"
#include "platform/qt/MdiFrame.h"
#include "platform/qt/WinApp.h"
#include "ui_311-size-edit.h"

namespace {

// A client point of the view in world metres, through both transforms.
CVector3D ClientToWorld(const CKerodinViewData& data, const CVertex2D& client) {
  // Client pixels go back through the image-to-screen transform to image pixels, and that x and y
  // then go back through the world-to-image transform to metres.
  const CVector3D image = data.m_imageToScreen.DeviceToLogical(client);
  return data.m_worldToImage.DeviceToLogical({image.x, image.y});
}

}  // namespace

CDialogSizeEdit::CDialogSizeEdit(CKerodinDoc* doc, QWidget* parent)
    : CDocDialog(doc, parent), m_ui(std::make_unique<Ui::DialogSizeEdit>()) {
  m_ui->setupUi(this);
  BindControls();
  constexpr double kIntMin = std::numeric_limits<int>::min();
  constexpr double kIntMax = std::numeric_limits<int>::max();
  // Screen X and Y are bounded to the int range, while the logical position may take any value.
  SetDataExchange({DdxField::Double(IDC_SIZE_SCREEN_LENGTH, m_dScreenLength, 10, 3840),
                   DdxField::Double(IDC_SIZE_LOGICAL_LENGTH, m_dLogicalLength, 0.1, 100000),
                   DdxField::Double(IDC_SIZE_SCREEN_X, m_dScreenX, kIntMin, kIntMax),
                   DdxField::Double(IDC_SIZE_SCREEN_Y, m_dScreenY, kIntMin, kIntMax),
                   DdxField::Double(IDC_SIZE_LOGICAL_X, m_dLogicalX),
                   DdxField::Double(IDC_SIZE_LOGICAL_Y, m_dLogicalY)});
  OnButton(IDC_SIZE_IMAGE_LOWER_LEFT, [this] { OnImageLowerLeft(); });
  OnButton(IDC_APPLY, [this] { OnApply(); });
}

CDialogSizeEdit::~CDialogSizeEdit() = default;

CKerodinView* CDialogSizeEdit::GetActiveView() const {
  CWinApp* app = AfxGetApp();
  CMDIChildWnd* child = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->MDIGetActive() : nullptr;
  return child != nullptr ? dynamic_cast<CKerodinView*>(child->GetActiveView()) : nullptr;
}

bool CDialogSizeEdit::OnInitDialog() {
  if (m_pDoc != nullptr) {
    if (const CKerodinView* view = GetActiveView()) {
      const CKerodinViewData& data = view->m_viewData;
      const CDisplay& toScreen = data.m_imageToScreen;
      // This is the image width in screen pixels: an 800-pixel image at scale 0.5 gives 400.
      const double width = data.m_imageWidth * toScreen.m_scale;
      m_dScreenLength = width;
      const CVector3D a = ClientToWorld(data, toScreen.m_origin);
      const CVector3D b = ClientToWorld(data, {toScreen.m_origin.x + width, toScreen.m_origin.y});
      // These are the metres spanned by that screen width, measured in world space between its two
      // ends.
      m_dLogicalLength = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
      m_dLogicalX = 0;
      m_dLogicalY = 0;
      // This is the client point of the world origin, found by running both transforms forward.
      const CVertex2D image = data.m_worldToImage.LogicalToDevice(0, 0, 0);
      const CVertex2D client = toScreen.LogicalToDevice(image.x, image.y, 0);
      m_dScreenX = client.x;
      m_dScreenY = client.y;
    }
    m_pDoc->PlaceDialog(this);
  }
  // This also runs without a view, so the controls then show the member defaults.
  UpdateData(false);
  return true;
}

void CDialogSizeEdit::OnImageLowerLeft() {
  const CKerodinView* view = GetActiveView();
  if (view == nullptr) return;
  const CDisplay& toScreen = view->m_viewData.m_imageToScreen;
  m_dScreenX = toScreen.m_origin.x;
  // This is the image's bottom edge in client pixels: origin y 30, scale 0.5 and height 600 give
  // 330.
  m_dScreenY = toScreen.m_scale * view->m_viewData.m_imageHeight + toScreen.m_origin.y;
  // Only the two fields change: what the user typed into the others stays.
  SetDlgItemText(IDC_SIZE_SCREEN_X, FormatDoubleInput(m_dScreenX));
  SetDlgItemText(IDC_SIZE_SCREEN_Y, FormatDoubleInput(m_dScreenY));
}

void CDialogSizeEdit::OnApply() {
  // A field that fails validation stops the apply before anything changes.
  if (!UpdateData(true) || m_pDoc == nullptr) return;
  CKerodinView* view = GetActiveView();
  if (view == nullptr) {
    AfxUi().ShowMessageBox(
        {u"サイズ変更", u"適用したい画面をクリックしてください.", EMessageIcon::Information, EMessageButtons::Ok});
    return;
  }
  CKerodinViewData& data = view->m_viewData;
  // This is the screen position as an image point. With unit axes, scale 8, X 10, Y 0 and image
  // point (500, 300), the origin set below becomes (420, 300).
  const CVector3D image = data.m_imageToScreen.DeviceToLogical({m_dScreenX, m_dScreenY});
  CDisplay& toImage = data.m_worldToImage;
  // Dividing by the image-to-screen scale turns the screen length into image pixels, for example
  // 400 / 0.5 = 800, which is paired with the metres.
  toImage.SetPixelsPerUnit(m_dScreenLength / data.m_imageToScreen.m_scale, m_dLogicalLength);
  // The world point (X, Y) lands on the image point under the screen
  // position.
  toImage.m_origin = {image.x - toImage.m_scale * (m_dLogicalX * toImage.m_axisX.x + m_dLogicalY * toImage.m_axisY.x),
                      image.y - toImage.m_scale * (m_dLogicalX * toImage.m_axisX.y + m_dLogicalY * toImage.m_axisY.y)};
  view->OnUpdate(nullptr, static_cast<int>(EUpdateHint::RedrawAll));
  // The changed display belongs to the view's document, which may not be
  // the one this dialog was opened for.
  if (CKerodinDoc* owner = view->GetDocument()) {
    owner->SetModifiedFlag(true);
    owner->ClearPathName();
  }
}

void CDialogSizeEdit::OnOK() {
  if (m_pDoc == nullptr) return;
  // OnDialogFinished destroys this dialog, so it must come last.
  m_pDoc->RememberDialogCenter(this);
  m_pDoc->OnDialogFinished();
}
