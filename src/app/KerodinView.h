#pragma once
// The view of a document window: its display state (background image and
// the two transforms), its record in the document file and its activation.

#include "docfile/KerodinViewData.h"
#include "platform/qt/View.h"

class CKerodinDoc;

class CKerodinView : public CView {
  Q_OBJECT
 public:
  CKerodinView();
  ~CKerodinView() override;

  static CView* CreateObject() { return new CKerodinView; }
  CKerodinDoc* GetDocument() const;

  CKerodinViewData m_viewData;

  // Takes the document's record of the view's position when there is one
  // (the frame's rectangle and the display state; the first view then empties
  // the records); otherwise sets the display up for a 500 x 300 area whose
  // width spans 100 m.
  void OnInitialUpdate() override;
  // On activation the view becomes the document's active view and the
  // document's mode text goes into the status bar.
  void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

  // The blank area's size when no image gives one.
  static constexpr double kBlankWidth = 500;
  static constexpr double kBlankHeight = 300;

 protected:
  void OnDraw(QPainter& painter) override;
};

// The display of a view without a stored record on an image of the size:
// y points up on the plan and the image's width spans 100 m; the image sits
// at the client's top-left corner, unzoomed.
CKerodinViewData MakeDefaultViewData(double imageWidth, double imageHeight);
