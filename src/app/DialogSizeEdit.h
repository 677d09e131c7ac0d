#pragma once
// The size dialog (311): how many metres a length on the plan represents
// and where a world point lies on it, written into the world-to-image
// transform of the active view. Modeless; only "戻る" closes it.

#include <memory>

#include "app/DocDialog.h"

class CKerodinView;
namespace Ui {
class DialogSizeEdit;
}

class CDialogSizeEdit : public CDocDialog {
  Q_OBJECT
 public:
  CDialogSizeEdit(CKerodinDoc* doc, QWidget* parent = nullptr);
  ~CDialogSizeEdit() override;

  double m_dScreenLength = 100.0;   // pixels, 10 to 3840
  double m_dLogicalLength = 100.0;  // metres, 0.1 to 100000
  double m_dScreenX = 0;            // client pixels
  double m_dScreenY = 0;
  double m_dLogicalX = 0;  // metres
  double m_dLogicalY = 0;

  // Button 1008: the screen position becomes the client point of the
  // background image's lower-left corner in the active view.
  void OnImageLowerLeft();
  // Button 1010: the active view's world-to-image transform takes the
  // fields; that view is redrawn and its document marked modified, without
  // a file. Without an active view the user is asked to click one.
  void OnApply();

 protected:
  // Fills the fields from the active view (the image's width on the
  // screen, the world length it spans, the client point of the world
  // origin), then places and shows the dialog.
  bool OnInitDialog() override;
  // "戻る": nothing is applied; the document returns to Idle.
  void OnOK() override;
  // Esc and the close box leave the dialog open.
  void OnCancel() override {}

 private:
  // The main window's active view, when it is a scene view.
  CKerodinView* GetActiveView() const;

  std::unique_ptr<Ui::DialogSizeEdit> m_ui;
};
