/*
 * Fills the edit-dialog table with a factory for each edit mode, so the document can create the
 * dialog for the mode it enters. Each object kind registers its list under its list mode and its
 * editor under the two modes after it. The size editor, the prediction editor and the progress
 * dialog take one mode each.
 */
#include "dialogs/EditDialogs.h"

#include "app/DialogSizeEdit.h"
#include "app/EditDialogTable.h"
#include "app/KerodinDoc.h"
#include "dialogs/DialogBL.h"
#include "dialogs/DialogCR.h"
#include "dialogs/DialogEB.h"
#include "dialogs/DialogEBLN.h"
#include "dialogs/DialogGL.h"
#include "dialogs/DialogLN.h"
#include "dialogs/DialogLongJob.h"
#include "dialogs/DialogPREdit.h"
#include "dialogs/DialogRD.h"
#include "dialogs/DialogRS.h"
#include "dialogs/DialogWL.h"
#include "dialogs/DialogTL.h"

namespace {

// The list of an object kind in its list mode, the editor in its add and
// change modes.
template <class List, class Editor>
void RegisterListAndEditor(CEditDialogTable& table, EEditMode listMode) {
  // The list mode's value plus 1 and plus 2 are the add and change modes that CListDialog::OnAdd
  // and OnChange switch to, so the enum must keep them adjacent. Example: for a list mode of 10,
  // modes 11 and 12 both create the editor.
  const int list = static_cast<int>(listMode);
  table.Register(listMode, [](CKerodinDoc& doc, QWidget* parent) { return new List(doc, parent); });
  for (int mode : {list + 1, list + 2})
    table.Register(static_cast<EEditMode>(mode),
                   [](CKerodinDoc& doc, QWidget* parent) { return new Editor(doc, parent); });
}

}  // namespace

void RegisterEditDialogs(CEditDialogTable& table) {
  table.Register(EEditMode::SizeEdit,
                 [](CKerodinDoc& doc, QWidget* parent) { return new CDialogSizeEdit(&doc, parent); });
  RegisterListAndEditor<CDialogGLList, CDialogGLEdit>(table, EEditMode::GroundLineList);
  RegisterListAndEditor<CDialogBLList, CDialogBLEdit>(table, EEditMode::BuildingList);
  RegisterListAndEditor<CDialogRDList, CDialogRDEdit>(table, EEditMode::RoadList);
  RegisterListAndEditor<CDialogLNList, CDialogLNEdit>(table, EEditMode::LaneList);
  RegisterListAndEditor<CDialogRSList, CDialogRSEdit>(table, EEditMode::RunningSectionList);
  RegisterListAndEditor<CDialogWLList, CDialogWLEdit>(table, EEditMode::WallList);
  RegisterListAndEditor<CDialogTLList, CDialogTLEdit>(table, EEditMode::TunnelList);
  RegisterListAndEditor<CDialogCRList, CDialogCREdit>(table, EEditMode::CanalRoadList);
  RegisterListAndEditor<CDialogEBList, CDialogEBEdit>(table, EEditMode::ElevatedBridgeList);
  RegisterListAndEditor<CDialogEBLNList, CDialogEBLNEdit>(table, EEditMode::VirtualLaneList);
  table.Register(EEditMode::PredictionEdit,
                 [](CKerodinDoc& doc, QWidget* parent) { return new CDialogPREdit(doc, parent); });
  // The calculation's progress dialog runs the job the document has just
  // handed over.
  table.Register(EEditMode::Calculating, [](CKerodinDoc& doc, QWidget* parent) {
    // m_pPendingJob is read when the factory runs, that is, each time the document opens this
    // dialog, not at registration.
    auto* dialog = new CDialogLongJob(&doc, doc.m_pPendingJob, parent);
    dialog->m_strCaption = u"道路交通騒音予測計算処理";
    return dialog;
  });
}
