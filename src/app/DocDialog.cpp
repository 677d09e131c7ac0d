/*
 * Keeps the document and refreshes its status text when the dialog activates.
 */
#include "app/DocDialog.h"

#include "app/KerodinDoc.h"

CDocDialog::CDocDialog(CKerodinDoc* doc, QWidget* parent) : DialogBase(parent), m_pDoc(doc) {}

void CDocDialog::OnActivate(bool active) {
  if (active && m_pDoc != nullptr) m_pDoc->UpdateStatusText();
}
