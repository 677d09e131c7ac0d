#pragma once
// The framework's view: a widget that shows its document inside a child
// frame and takes commands before the document does.

#include <QWidget>

#include "platform/qt/CmdTarget.h"

class CDocument;
class CMDIChildWnd;
class QPainter;

class CView : public QWidget, public CCmdTarget {
  Q_OBJECT
 public:
  explicit CView(QWidget* parent = nullptr);
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CMDIChildWnd* GetParentFrame() const;

  // The first update after the frame was created: OnUpdate with hint 0.
  virtual void OnInitialUpdate();
  // The document changed; repaints by default.
  virtual void OnUpdate(CView* sender, int hint);
  // The view's frame became (activate) or stopped being the active child.
  virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);

 protected:
  virtual void OnDraw(QPainter& painter);
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};
