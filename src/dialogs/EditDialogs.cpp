#include "dialogs/EditDialogs.h"

#include "app/DialogSizeEdit.h"
#include "app/EditDialogTable.h"
#include "dialogs/DialogBL.h"

void RegisterEditDialogs(CEditDialogTable& table) {
  table.Register(EEditMode::SizeEdit, [](CKerodinDoc& doc, QWidget* parent) { return new CDialogSizeEdit(&doc, parent); });
  table.Register(EEditMode::BuildingList, [](CKerodinDoc& doc, QWidget* parent) { return new CDialogBLList(doc, parent); });
  for (EEditMode mode : {EEditMode::BuildingAdd, EEditMode::BuildingChange})
    table.Register(mode, [](CKerodinDoc& doc, QWidget* parent) { return new CDialogBLEdit(doc, parent); });
}
