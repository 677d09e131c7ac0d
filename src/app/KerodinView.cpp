#include "app/KerodinView.h"

#include <QPainter>

#include "app/KerodinDoc.h"
#include "platform/qt/MdiFrame.h"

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

CKerodinView::CKerodinView() { setAttribute(Qt::WA_OpaquePaintEvent, true); }

CKerodinView::~CKerodinView() = default;

CKerodinDoc* CKerodinView::GetDocument() const { return static_cast<CKerodinDoc*>(CView::GetDocument()); }

void CKerodinView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CKerodinDoc* doc = GetDocument();
  if (doc == nullptr) return;
  const int index = doc->GetViewIndex(this);
  if (index >= 0 && index < static_cast<int>(doc->m_viewRecords.size())) {
    const CViewRecord& record = doc->m_viewRecords[static_cast<std::size_t>(index)];
    if (!record.m_viewInfo.IsEmpty() && GetParentFrame() != nullptr) GetParentFrame()->MoveTo(record.m_viewInfo);
    m_viewData = record.m_viewData;
    if (index == 0) doc->m_viewRecords.clear();
    return;
  }
  double width = m_viewData.m_imageWidth > 0 ? m_viewData.m_imageWidth : kBlankWidth;
  double height = m_viewData.m_imageHeight > 0 ? m_viewData.m_imageHeight : kBlankHeight;
  const CString path = m_viewData.m_strImagePath;
  m_viewData = MakeDefaultViewData(width, height);
  m_viewData.m_strImagePath = path;
}

void CKerodinView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
  CKerodinDoc* doc = GetDocument();
  if (activate && doc != nullptr) {
    doc->m_pActiveView = this;
    doc->UpdateStatusText();
  }
  CView::OnActivateView(activate, activated, deactivated);
}

void CKerodinView::OnDraw(QPainter& painter) {
  // The blank background; the scene is drawn over it.
  painter.fillRect(rect(), QColor(240, 248, 255));
}
