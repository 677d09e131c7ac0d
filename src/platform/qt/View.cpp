/*
 * Gives views their default behaviour. A view leaves its document when destroyed, finds its child
 * frame by walking up its parent widgets, and repaints by handing Qt's paint event to OnDraw.
 */
#include "platform/qt/View.h"

#include <QPainter>

#include "platform/qt/Document.h"
#include "platform/qt/MdiFrame.h"

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
  // This keeps the document from holding a pointer to a deleted view.
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

CMDIChildWnd* CView::GetParentFrame() const {
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
    if (auto* frame = qobject_cast<CMDIChildWnd*>(w)) return frame;
  return nullptr;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void CView::OnUpdate(CView*, int) { update(); }

void CView::OnActivateView(bool, CView*, CView*) {}

void CView::OnDraw(QPainter&) {}

void CView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  OnDraw(painter);
}
