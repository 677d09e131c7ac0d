#pragma once
// Which dialog each edit mode opens. The application owns the table; the
// dialog library fills it at start-up, so the document opens dialogs it does
// not know by type. A mode without a dialog opens nothing, and an editing
// command whose dialogs are missing stays disabled.

#include <functional>
#include <map>

#include "editing/EditMode.h"

class CKerodinDoc;
class DialogBase;
class QWidget;

// Makes the dialog of a mode for the document, as a window owned by the
// parent (the main window). The caller owns the dialog.
using EditDialogFactory = std::function<DialogBase*(CKerodinDoc& doc, QWidget* parent)>;

class CEditDialogTable {
 public:
  void Register(EEditMode mode, EditDialogFactory factory) { m_factories[static_cast<int>(mode)] = std::move(factory); }
  bool Has(int mode) const { return m_factories.count(mode) != 0; }
  // A new dialog, or null when the mode has none.
  DialogBase* Create(int mode, CKerodinDoc& doc, QWidget* parent) const {
    auto it = m_factories.find(mode);
    return it != m_factories.end() ? it->second(doc, parent) : nullptr;
  }

 private:
  std::map<int, EditDialogFactory> m_factories;
};
