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

constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// The memos of a list's items in its one column.
template <class Base, class T>
class MemoList : public Base {
 public:
  template <class... Args>
  MemoList(std::string name, Args&&... args) : Base(std::forward<Args>(args)...), m_name(std::move(name)) {}

 protected:
  std::vector<CString> GetColumnTitles() const override { return {u"メモ"}; }
  std::vector<CString> GetRowTexts(const T& item) override { return {item.m_strMemo}; }
  using Base::GetRowTexts;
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

// An editor of the memo of an item, with the given child buttons.
template <class T>
class MemoEditor : public CEditorDialogOf<T> {
 public:
  MemoEditor(std::string name, CKerodinDoc& doc, CEditGroup<T>& group, const std::vector<int>& childButtons,
             QWidget* parent)
      : CEditorDialogOf<T>(doc, group, parent), m_name(std::move(name)) {
    ++EditorsBuilt()[doc.m_nEditMode];
    auto* layout = new QVBoxLayout(this);
    auto* memo = new QLineEdit(this);
    memo->setObjectName(QStringLiteral("ctl_%1").arg(IDC_MEMO));
    layout->addWidget(memo);
    std::vector<int> buttons = {IDC_APPLY, IDOK, IDCANCEL, IDC_ALL_OK, IDC_ALL_CANCEL};
    buttons.insert(buttons.end(), childButtons.begin(), childButtons.end());
    for (int id : buttons) {
      auto* button = new QPushButton(QString::number(id), this);
      button->setObjectName(QStringLiteral("ctl_%1").arg(id));
      button->setAutoDefault(false);
      layout->addWidget(button);
    }
    this->BindEditorControls();
    this->SetDataExchange({DdxField::Text(IDC_MEMO, m_strMemo)});
  }

  using CEditorDialogOf<T>::BindChildButton;
  CString m_strMemo;

 protected:
  void LoadFields() override {
    if (const T* item = this->GetItem()) m_strMemo = item->m_strMemo;
  }
  bool WriteFields() override {
    T* item = this->GetItem();
    if (item == nullptr) return false;
    item->m_strMemo = m_strMemo;
    return true;
  }
  bool CheckOnOK() override {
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

template <class Factory>
void RegisterEditors(CEditDialogTable& table, EEditMode listMode, Factory factory) {
  for (int mode : {Mode(listMode) + 1, Mode(listMode) + 2}) table.Register(static_cast<EEditMode>(mode), factory);
}

}  // namespace

std::vector<std::string>& Pressed() {
  static std::vector<std::string> pressed;
  return pressed;
}

std::map<int, int>& EditorsBuilt() {
  static std::map<int, int> built;
  return built;
}

void ResetRecords() {
  Pressed().clear();
  EditorsBuilt().clear();
}

void RegisterTestChain(CEditDialogTable& table) {
  table.Register(EEditMode::GroundLineList, [](CKerodinDoc& doc, QWidget* p) {
    return new TopList<CGroundLine>("line list", doc, doc.m_groundLineGroup, Mode(EEditMode::GroundLineList),
                                    &CRoadTrafficNoise::m_groundLines, u"地表線", p);
  });
  RegisterEditors(table, EEditMode::GroundLineList, [](CKerodinDoc& doc, QWidget* p) {
    auto* editor = new MemoEditor<CGroundLine>("line editor", doc, doc.m_groundLineGroup,
                                               {kRoadsButton, kWallsButton}, p);
    editor->BindChildButton(kRoadsButton, EEditMode::RoadList, doc.m_roadGroup);
    editor->BindChildButton(kWallsButton, EEditMode::WallList, doc.m_wallGroup);
    return editor;
  });
  table.Register(EEditMode::WallList, [](CKerodinDoc& doc, QWidget* p) {
    return new ChildList<CWall, CGroundLine>("wall list", doc, doc.m_wallGroup, doc.m_groundLineGroup,
                                             Mode(EEditMode::WallList), u"壁", p);
  });
  RegisterEditors(table, EEditMode::WallList, [](CKerodinDoc& doc, QWidget* p) {
    return new MemoEditor<CWall>("wall editor", doc, doc.m_wallGroup, {}, p);
  });
  table.Register(EEditMode::RoadList, [](CKerodinDoc& doc, QWidget* p) {
    return new ChildList<CRoad, CGroundLine>("road list", doc, doc.m_roadGroup, doc.m_groundLineGroup,
                                             Mode(EEditMode::RoadList), u"道路", p);
  });
  RegisterEditors(table, EEditMode::RoadList, [](CKerodinDoc& doc, QWidget* p) {
    auto* editor = new MemoEditor<CRoad>("road editor", doc, doc.m_roadGroup, {kLanesButton, kTunnelsButton}, p);
    editor->BindChildButton(kLanesButton, EEditMode::LaneList, doc.m_laneGroup);
    editor->BindChildButton(kTunnelsButton, EEditMode::TunnelList, doc.m_tunnelGroup);
    return editor;
  });
  table.Register(EEditMode::LaneList, [](CKerodinDoc& doc, QWidget* p) {
    return new ChildList<CTrafficLane, CRoad>("lane list", doc, doc.m_laneGroup, doc.m_roadGroup,
                                              Mode(EEditMode::LaneList), u"車線", p);
  });
  RegisterEditors(table, EEditMode::LaneList, [](CKerodinDoc& doc, QWidget* p) {
    auto* editor = new MemoEditor<CTrafficLane>("lane editor", doc, doc.m_laneGroup, {kSectionsButton}, p);
    editor->BindChildButton(kSectionsButton, EEditMode::RunningSectionList, doc.m_runningSectionGroup);
    return editor;
  });
}

}  // namespace test_chain
