#pragma once
// The document: one road scene held twice (the committed model, which is
// saved, calculated and drawn while nothing is edited, and the working model
// the editing dialogs change), the display records of its windows, and the
// editing state the state machine, the views and the dialogs share.

#include <filesystem>
#include <vector>

#include "docfile/Display.h"
#include "docfile/DocumentFile.h"
#include "editing/EditGroup.h"
#include "editing/EditMode.h"
#include "model/RoadTrafficNoise.h"
#include "platform/qt/Document.h"

class CArchive;
class CKerodinView;
class DialogBase;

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
  bool OnOpenDocument(const CString& path) override;
  // Writes the file in one piece (a failure leaves the old file as it was),
  // then clears the modified flag; a failure is reported and keeps the flag.
  bool OnSaveDocument(const CString& path) override;
  // A document that is editing, sizing, predicting or calculating does not
  // close: its dialog's edits would be lost without a question.
  bool CanCloseDocument() override;
  void OnViewRemoved(CView* view) override;

  void ResetEditGroups();
  // The current mode's status text into the main frame's idle text and its
  // status bar.
  void UpdateStatusText();
  // A copy of the document in the file, for the workspace: path and modified
  // flag stay, nothing is shown; false when the file could not be written.
  bool SaveDocumentToFile(const std::filesystem::path& path);

  std::vector<CKerodinView*> GetKerodinViews() const;

 private:
  void CollectViewRecords();
  void Adopt(CDocumentContents& contents);
};
