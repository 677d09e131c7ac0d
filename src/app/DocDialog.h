#pragma once
// A dialog that works for a document: the editing lists and editors, the
// size dialog, the prediction and progress dialogs. Whenever it becomes
// active, the status bar shows the document's mode.

#include "platform/qt/DialogBase.h"

class CKerodinDoc;

class CDocDialog : public DialogBase {
  Q_OBJECT
 public:
  CDocDialog(CKerodinDoc* doc, QWidget* parent);

  // The document the dialog works for; not owned.
  CKerodinDoc* m_pDoc;

 protected:
  void OnActivate(bool active) override;
};
