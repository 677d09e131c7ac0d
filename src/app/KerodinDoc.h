#pragma once
// The document: one road scene held twice (the committed model, which is
// saved, calculated and drawn while nothing is edited, and the working model
// the editing dialogs change), the display records of its windows, and the
// editing state the state machine, the views and the dialogs share.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "docfile/Display.h"
#include "docfile/DocumentFile.h"
#include "platform/core/DialogPlacement.h"
#include "editing/EditGroup.h"
#include "editing/EditMode.h"
#include "editing/UpdateHint.h"
#include "model/RoadTrafficNoise.h"
#include "platform/qt/Document.h"

class CArchive;
class CCmdUI;
class CEditDialogTable;
class CKerodinView;
class DialogBase;
class QObject;
class QWidget;

class CKerodinDoc : public CDocument {
 public:
  CKerodinDoc();
  ~CKerodinDoc() override;

  static CDocument* CreateObject() { return new CKerodinDoc; }

  // Display records of the document's windows: rebuilt from the views just
  // before a store, filled by a load and taken by the views' first update.
  std::vector<CViewRecord> m_viewRecords;
  CRoadTrafficNoise m_committedModel;
  int m_nEditMode = static_cast<int>(EEditMode::Idle);
  // Screen point on which the next dialog is centred.
  CPoint m_ptDialogCenter;
  // The view activated last; never a view that has gone.
  CKerodinView* m_pActiveView = nullptr;
  // The one modeless dialog of the document (owned), or null.
  DialogBase* m_pDialog = nullptr;
  // +1 after "All OK", -1 after "All Cancel", 0 otherwise.
  int m_nCascadeClose = 0;
  CRoadTrafficNoise m_workingModel;
  // The calculation that the progress dialog opening now takes over: the
  // working model, moved out when the calculation starts, so the job
  // computes on a model of its own. Null at any other time.
  std::shared_ptr<CRoadTrafficNoise> m_pPendingJob;
  CEditGroup<CGroundLine> m_groundLineGroup{EEditTarget::GroundLines};
  CEditGroup<CRoad> m_roadGroup{EEditTarget::Roads};
  CEditGroup<CTrafficLane> m_laneGroup{EEditTarget::Lanes};
  CEditGroup<CRunningSection> m_runningSectionGroup{EEditTarget::RunningSections};
  CEditGroup<CTunnel> m_tunnelGroup{EEditTarget::Tunnels};
  CEditGroup<CElevatedBridge> m_elevatedBridgeGroup{EEditTarget::ElevatedBridges};
  CEditGroup<CTrafficLane> m_virtualLaneGroup{EEditTarget::VirtualLanes};
  CEditGroup<CCanalRoad> m_canalRoadGroup{EEditTarget::CanalRoads};
  CEditGroup<CWall> m_wallGroup{EEditTarget::Walls};
  CEditGroup<CBuilding> m_buildingGroup{EEditTarget::Buildings};
  CPredictionGroup m_predictionGroup;
  // The 3-D length of the ground line being edited in the working model; 0
  // when none is selected. The editors of what lies on it check stations
  // against it.
  double GetEditedLineLength();

  // The document file: the version, one record per window, the committed
  // model. A load reads into fresh objects and takes them over only when the
  // whole file was read; then the edit groups are reset and, for more than
  // one record, further windows open, each taking the record of its
  // position.
  void Serialize(CArchive& ar);
  // Destroys an open modeless dialog; the models, the mode and the groups
  // stay as they are.
  void DeleteContents() override;
  bool OnNewDocument() override;
  // Reads the file; relative background-image paths of its records are
  // taken against the file's folder.
  bool OnOpenDocument(const CString& path) override;
  // Writes the file in one piece (a failure leaves the old file as it was),
  // then clears the modified flag; a failure is reported and keeps the flag.
  bool OnSaveDocument(const CString& path) override;
  // A document that is calculating does not close: the run's cancel comes
  // first. One that is editing, sizing or predicting first asks whether the
  // open dialog's work may be thrown away: キャンセル, the default button,
  // keeps the document and its dialog as they were; OK closes it as an idle
  // one (after the save question for the committed model when that is
  // modified): its open dialog goes with it (DeleteContents) and nothing of
  // the working model is committed.
  bool CanCloseDocument() override;
  // A document closed while it edits leaves the main window's status text
  // as for an idle one.
  void OnCloseDocument() override;
  void OnViewRemoved(CView* view) override;

  void ResetEditGroups();
  // The current mode's status text into the main frame's idle text and its
  // status bar.
  void UpdateStatusText();
  // A copy of the document in the file, for the workspace: path and modified
  // flag stay, nothing is shown; false when the file could not be written.
  bool SaveDocumentToFile(const std::filesystem::path& path);

  std::vector<CKerodinView*> GetKerodinViews() const;

  // The editing state machine. Every change to the scene goes through it:
  // the commands leave Idle, the dispatchers open the dialog that the mode
  // names (modal lists and the road editor inside the call, the other
  // editors modeless), and the dialogs choose where to go next by writing a
  // mode and ending.

  // Command 32772 and the dispatcher of the modes 3 to 29. In Idle it first
  // copies the committed model into the working model, resets the edit
  // groups, takes the dialog centre from the active view and enters the
  // ground-line list.
  void OnEditGroundLines();
  // Command 32773 and the dispatcher of the modes 30 to 32, as above for the
  // building list.
  void OnEditBuildings();
  // Command 32775: the prediction dialog on a fresh working model.
  void OnEditPrediction();
  // Command 32774: the size dialog; both models stay as they are.
  void OnEditSize();
  // The four commands are enabled exactly in Idle, and only once their
  // dialogs exist.
  void OnUpdateEditCommand(CCmdUI& ui);
  // Whether the list of the mode (6, 9, ..., 27) and its add and change
  // editors can be opened: an editor's button to a child list is offered
  // only then.
  bool HasDialogsForList(int listMode) const;
  // Called by a modeless dialog as its last act (after it wrote the mode it
  // wants and saved its centre): takes it down and goes on by the mode.
  // Without an open modeless dialog it does nothing.
  void OnDialogFinished();
  // Continues the machine from the event loop after a modal dialog has
  // ended: the call is queued on an object of the document, so it is never
  // lost with a view and dropped with the document.
  void PostNextStep();
  // What the queued continuation runs: the dispatcher of the mode's kind.
  void OnNextStep();

  // Stores the centre of a window, in screen pixels: for a dialog the
  // frame's top-left corner plus half its client size, for a view the
  // centre of its client area.
  void RememberDialogCenter(QWidget* window);
  // Moves a dialog (sized for showing) onto the stored centre, inside the
  // work area of the nearest screen.
  void PlaceDialog(QWidget* dialog);
  // The work area of the screen the next dialog opens on: the screen
  // nearest the stored centre. Empty without screens.
  CViewInfo GetDialogWorkArea() const;
  // The screens PlaceDialog keeps dialogs on; the desktop's when not set.
  std::function<std::vector<CScreenArea>()> m_screenSource;

  // Tells every view of the document what to redraw.
  void SendHint(EUpdateHint hint) { UpdateAllViews(nullptr, static_cast<int>(hint)); }

 private:
  void CollectViewRecords();
  std::vector<CScreenArea> GetScreens() const;
  void Adopt(CDocumentContents& contents);

  // Working model := committed model, groups reset, centre from the active
  // view, then the mode.
  void BeginEditing(EEditMode mode);
  // The start of a calculation: commits the working model, orders its roads
  // as the run will, hands the working model to the job and opens the
  // progress dialog.
  void StartCalculation();
  void TakeCenterFromActiveView();
  // Where an editing chain, the size dialog or the prediction dialog ends:
  // the keyboard returns to the view activated last, in the active main
  // window.
  void FocusActiveView();
  // The command of an editing chain whose modes run from first (its list)
  // to last: in Idle it begins editing at the list, provided the chain's
  // dialogs exist; then the base layer is redrawn and, in a mode of the
  // chain, the mode's dialog opens.
  void RunEditChain(int command, EEditMode first, EEditMode last);
  // Opens what the current mode names (a list or an editor of 3 to 32).
  void DispatchEditMode();
  // Runs the mode's dialog modally; false when the mode has none.
  bool RunModalDialog(int mode, int& result);
  // Creates and shows the mode's dialog as the document's modeless dialog.
  void OpenModelessDialog(int mode);
  const CEditDialogTable* GetDialogTable() const;
  bool HasDialogsFor(int command) const;

  // The target of the queued continuation; goes with the document.
  std::unique_ptr<QObject> m_pNextStep;
};
