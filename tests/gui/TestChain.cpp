/*
 * Builds test-only list and editor dialogs on the framework's list and editor bases, and registers
 * their factories in a CEditDialogTable by edit mode. RegisterList makes a top list when no parent
 * group member is given and a child list otherwise. RegisterEditors registers one memo editor
 * factory under the two modes that follow the list mode, and can add child buttons that open
 * further lists. Every dialog appends "<name> OK" or "<name> Cancel" to the shared Pressed record
 * before calling its base. Each editor counts itself in EditorsBuilt under the document's edit
 * mode, and ResetRecords empties both records between tests.
 */
#include "TestChain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ControlIds.h"
#include "dialogs/EditorDialog.h"
#include "dialogs/InputCheck.h"
#include "dialogs/ListDialog.h"
#include "platform/qt/FrameworkIds.h"

namespace test_chain {

namespace {

// Editor modes are derived by adding 1 and 2 to this int form of a list mode.
constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// The memos of a list's items in its one column.
template <class Base, class T>
class MemoList : public Base {
 public:
  // The name is kept only for the Pressed records. Every other argument goes to Base unchanged, so
  // one template serves both top lists and child lists, whose constructors differ.
  template <class... Args>
  MemoList(std::string name, Args&&... args) : Base(std::forward<Args>(args)...), m_name(std::move(name)) {}

 protected:
  std::vector<CString> GetColumnTitles() const override { return {u"メモ"}; }
  // The row holds only the memo, matching the single column from GetColumnTitles.
  std::vector<CString> GetRowTexts(const T& item) override { return {item.m_strMemo}; }
  using Base::GetRowTexts;
  // The press is recorded before the base handler runs, so Pressed keeps the order in which
  // dialogs were closed.
  void OnOK() override {
    Pressed().push_back(m_name + " OK");
    Base::OnOK();
  }
  void OnCancel() override {
    Pressed().push_back(m_name + " Cancel");
    Base::OnCancel();
  }

 private:
  std::string m_name;
};

template <class T>
using TopList = MemoList<CListDialogOf<T>, T>;
template <class T, class P>
using ChildList = MemoList<CChildListDialogOf<T, P>, T>;

// The button's text is its id and its object name is "ctl_<id>", the same naming used for the memo
// field. Auto-default is off so that Enter does not press it. The dialog must already have a
// layout.
QPushButton* AddButton(QWidget& dialog, int id) {
  auto* button = new QPushButton(QString::number(id), &dialog);
  button->setObjectName(QStringLiteral("ctl_%1").arg(id));
  button->setAutoDefault(false);
  dialog.layout()->addWidget(button);
  return button;
}

// An editor of the memo of an item.
template <class T>
class MemoEditor : public CEditorDialogOf<T> {
 public:
  MemoEditor(std::string name, CKerodinDoc& doc, CEditGroup<T>& group, QWidget* parent)
      : CEditorDialogOf<T>(doc, group, parent), m_name(std::move(name)) {
    // Counted under the mode the document is in when the factory runs, not under the mode the
    // editor was registered for.
    ++EditorsBuilt()[doc.m_nEditMode];
    auto* layout = new QVBoxLayout(this);
    auto* memo = new QLineEdit(this);
    memo->setObjectName(QStringLiteral("ctl_%1").arg(IDC_MEMO));
    layout->addWidget(memo);
    // All standard controls exist before BindEditorControls runs. The memo's data exchange is set
    // only after binding.
    for (int id : {IDC_APPLY, IDOK, IDCANCEL, IDC_ALL_OK, IDC_ALL_CANCEL}) AddButton(*this, id);
    this->BindEditorControls();
    this->SetDataExchange({DdxField::Text(IDC_MEMO, m_strMemo)});
  }

  // A button that opens the child list of the mode.
  template <class C>
  void AddChildButton(int id, EEditMode listMode, CEditGroup<C>& childGroup) {
    // The button is added after construction, so BindControls runs for it before BindChildButton
    // ties it to listMode and childGroup.
    AddButton(*this, id);
    this->BindControls();
    this->BindChildButton(id, listMode, childGroup);
  }

  CString m_strMemo;

 protected:
  void LoadFields() override {
    // With no item, m_strMemo keeps its current text.
    if (const T* item = this->GetItem()) m_strMemo = item->m_strMemo;
  }
  bool WriteFields() override {
    T* item = this->GetItem();
    // Without an item there is nothing to write, and the write reports failure.
    if (item == nullptr) return false;
    item->m_strMemo = m_strMemo;
    return true;
  }
  bool CheckOnOK() override {
    // Only the exact memo "bad" is refused. The input-check message points at the memo field, and
    // false keeps the editor open.
    if (m_strMemo != u"bad") return true;
    ShowInputCheckMessage(*this, u"メモが不正です", IDC_MEMO);
    return false;
  }
  void OnOK() override {
    Pressed().push_back(m_name + " OK");
    CEditorDialogOf<T>::OnOK();
  }
  void OnCancel() override {
    Pressed().push_back(m_name + " Cancel");
    CEditorDialogOf<T>::OnCancel();
  }

 private:
  std::string m_name;
};

// The list of the mode over a group of the document (a child list when the
// parent group is given).
template <class T, class P>
void RegisterList(CEditDialogTable& table, const char* name, EEditMode mode, const char16_t* caption,
                  CEditGroup<T> CKerodinDoc::*group, CEditGroup<P> CKerodinDoc::*parent = nullptr,
                  std::vector<T> CRoadTrafficNoise::*topLevel = nullptr) {
  // The lambda copies the member pointers, name and caption. The callers pass string literals, so
  // the captured pointers stay valid for as long as the table.
  table.Register(mode, [=](CKerodinDoc& doc, QWidget* p) -> DialogBase* {
    // Only top lists get topLevel; a child list gets the parent group instead.
    if (parent == nullptr) return new TopList<T>(name, doc, doc.*group, Mode(mode), topLevel, caption, p);
    return new ChildList<T, P>(name, doc, doc.*group, doc.*parent, Mode(mode), caption, p);
  });
}

// The memo editors of the list's add and change modes; addChildren adds
// their child buttons.
template <class T>
void RegisterEditors(CEditDialogTable& table, const char* name, EEditMode listMode, CEditGroup<T> CKerodinDoc::*group,
                     std::function<void(MemoEditor<T>&, CKerodinDoc&)> addChildren = {}) {
  // With a list mode of 3, for example, the add and change editors are registered under 4 and 5.
  for (int mode : {Mode(listMode) + 1, Mode(listMode) + 2})
    table.Register(static_cast<EEditMode>(mode), [=](CKerodinDoc& doc, QWidget* p) {
      auto* editor = new MemoEditor<T>(name, doc, doc.*group, p);
      // Child buttons are added after the constructor, so they follow the five standard buttons in
      // the layout.
      if (addChildren) addChildren(*editor, doc);
      return editor;
    });
}

// A child list and its editors, without child buttons of their own.
template <class T, class P>
void RegisterChildKind(CEditDialogTable& table, const char* listName, const char* editorName, EEditMode listMode,
                       const char16_t* caption, CEditGroup<T> CKerodinDoc::*group, CEditGroup<P> CKerodinDoc::*parent) {
  // No topLevel is passed, because these lists are always children.
  RegisterList(table, listName, listMode, caption, group, parent);
  RegisterEditors<T>(table, editorName, listMode, group);
}

}  // namespace

// A function-local static shared by every dialog of the chain. It lives until the program ends, so
// tests must call ResetRecords.
std::vector<std::string>& Pressed() {
  static std::vector<std::string> pressed;
  return pressed;
}

// Keyed by the int edit mode, counting editors per mode.
std::map<int, int>& EditorsBuilt() {
  static std::map<int, int> built;
  return built;
}

void ResetRecords() {
  Pressed().clear();
  EditorsBuilt().clear();
}

void RegisterTestChain(CEditDialogTable& table) {
  // The template arguments are explicit because parent is nullptr and P cannot be deduced.
  // CGroundLine only fills the slot.
  RegisterList<CGroundLine, CGroundLine>(table, "line list", EEditMode::GroundLineList, u"地表線",
                                         &CKerodinDoc::m_groundLineGroup, nullptr, &CRoadTrafficNoise::m_groundLines);
  // The ground-line editors open the road and wall lists over the document's groups.
  RegisterEditors<CGroundLine>(table, "line editor", EEditMode::GroundLineList, &CKerodinDoc::m_groundLineGroup,
                               [](MemoEditor<CGroundLine>& editor, CKerodinDoc& doc) {
                                 editor.AddChildButton(kRoadsButton, EEditMode::RoadList, doc.m_roadGroup);
                                 editor.AddChildButton(kWallsButton, EEditMode::WallList, doc.m_wallGroup);
                               });
  // Walls and roads are both children of the ground-line group.
  RegisterList(table, "wall list", EEditMode::WallList, u"壁", &CKerodinDoc::m_wallGroup,
               &CKerodinDoc::m_groundLineGroup);
  RegisterEditors<CWall>(table, "wall editor", EEditMode::WallList, &CKerodinDoc::m_wallGroup);
  RegisterList(table, "road list", EEditMode::RoadList, u"道路", &CKerodinDoc::m_roadGroup,
               &CKerodinDoc::m_groundLineGroup);
  RegisterEditors<CRoad>(table, "road editor", EEditMode::RoadList, &CKerodinDoc::m_roadGroup,
                         [](MemoEditor<CRoad>& editor, CKerodinDoc& doc) {
                           editor.AddChildButton(kLanesButton, EEditMode::LaneList, doc.m_laneGroup);
                           editor.AddChildButton(kTunnelsButton, EEditMode::TunnelList, doc.m_tunnelGroup);
                         });
  // Lanes are children of the road group.
  RegisterList(table, "lane list", EEditMode::LaneList, u"車線", &CKerodinDoc::m_laneGroup, &CKerodinDoc::m_roadGroup);
  RegisterEditors<CTrafficLane>(table, "lane editor", EEditMode::LaneList, &CKerodinDoc::m_laneGroup,
                                [](MemoEditor<CTrafficLane>& editor, CKerodinDoc& doc) {
                                  // The section list behind this button is registered only by
                                  // RegisterStructureLists.
                                  editor.AddChildButton(kSectionsButton, EEditMode::RunningSectionList,
                                                        doc.m_runningSectionGroup);
                                });
}

void RegisterStructureLists(CEditDialogTable& table) {
  // Sections are children of lanes, and tunnels, elevated roads and canal roads are children of
  // roads. None of their editors has child buttons.
  RegisterChildKind(table, "section list", "section editor", EEditMode::RunningSectionList, u"走行状態区間",
                    &CKerodinDoc::m_runningSectionGroup, &CKerodinDoc::m_laneGroup);
  RegisterChildKind(table, "tunnel list", "tunnel editor", EEditMode::TunnelList, u"トンネル",
                    &CKerodinDoc::m_tunnelGroup, &CKerodinDoc::m_roadGroup);
  RegisterChildKind(table, "elevated list", "elevated editor", EEditMode::ElevatedBridgeList, u"高架",
                    &CKerodinDoc::m_elevatedBridgeGroup, &CKerodinDoc::m_roadGroup);
  RegisterChildKind(table, "canal list", "canal editor", EEditMode::CanalRoadList, u"半地下",
                    &CKerodinDoc::m_canalRoadGroup, &CKerodinDoc::m_roadGroup);
}

}  // namespace test_chain
