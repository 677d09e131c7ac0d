// The templates of the editors (ground line, road, lane, running section,
// wall, tunnel, semi-underground road, elevated road, virtual lane), of the
// moving copy of a ground line and of the prediction dialog, loaded as the
// dialogs load them: every control by
// id with its kind and its text, the texts that stand on their own, the tab
// order, the key that presses OK, and a layout at the program's font in which
// no text is clipped and no control overlaps another or leaves the dialog.
// In these and in every other template (the list, the size dialog, the
// building editor, the band editors, the progress dialog, the About box)
// Return presses the push button that has the focus, and OK only from a
// field; and a dialog first shown has the focus on its first control, a
// field with its text selected, so that what the user types replaces the
// value, a radio group on its checked button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "model/EnumNames.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ReportList.h"
#include "ui_100-about.h"
#include "ui_311-size-edit.h"
#include "ui_313-ground-line-edit.h"
#include "ui_316-wall-edit.h"
#include "ui_322-building-edit.h"
#include "ui_326-road-edit.h"
#include "ui_328-lane-edit.h"
#include "ui_330-running-section-edit.h"
#include "ui_334-tunnel-edit.h"
#include "ui_335-canal-road-edit.h"
#include "ui_337-virtual-lane-edit.h"
#include "ui_338-elevated-road-edit.h"
#include "ui_339-alpha.h"
#include "ui_340-prediction.h"
#include "ui_341-long-job.h"
#include "ui_342-ground-line-move-add.h"
#include "ui_347-tl.h"
#include "ui_list.h"

namespace {

// The kinds a listed control can be. IsKind maps each kind to the Qt class that the widget must
// be, and CarriesItsText decides whether the expected text is on the widget itself or on a label
// or group box that names it.
enum class Kind { Edit, DropDownList, PushButton, CheckBox, RadioButton, GroupBox, Label, Table, MultiSelectTable };

// A control of a template. A push button, check box, radio button, label or
// group box carries the text itself; an edit, a drop-down list or a table is
// named by it: the text of its label (whose buddy it is) or the title of a
// group box around it.
struct Control {
  // The id by which the dialog finds the widget after BindControls. OK is listed as IDOK, and the
  // Return tests recognise it by its object name ctl_1.
  int id;
  Kind kind;
  // UTF-8 text, turned into a QString by Q before it is compared with the widget's text.
  const char* text;
};

// One template under test, the parameter of every EditorTemplate test.
struct TemplateCase {
  // The parameter's printed name and the suffix of each test's name, so it holds only letters.
  const char* name;
  // Builds the template's widgets into the dialog; each case points at an instance of
  // SetUpTemplate.
  void (*setupUi)(QDialog& dialog);
  // Compared with the dialog's window title after loading.
  const char* caption;
  // In tab order.
  std::vector<Control> controls;
  // The labels and group boxes without an id.
  std::vector<const char*> texts;
  // What the dialog puts into its drop-down lists when it opens.
  std::vector<std::pair<int, std::vector<CString>>> listItems;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

template <class Ui>
void SetUpTemplate(QDialog& dialog) {
  // The Ui object holds only pointers; setupUi parents every widget to the dialog, so the widgets
  // outlive this local object.
  Ui ui;
  ui.setupUi(&dialog);
}

// Asks the name function for the values 0 to count - 1 in order, the order in which the dialog
// fills its list. For example, Names(&GetGroundKindName, 4) gives the names of the kinds 0, 1, 2
// and 3.
std::vector<CString> Names(CString (*name)(int), int count) {
  std::vector<CString> names;
  for (int i = 0; i < count; ++i) names.push_back(name(i));
  return names;
}

// The first control in tab order is the multi-select point table, so the first-focus test expects
// the focus there and not on a field.
const TemplateCase kGroundLineEditor{
    "GroundLineEditor",
    &SetUpTemplate<Ui::DialogGLEdit>,
    "地表線情報編集",
    {
        {1003, Kind::MultiSelectTable, "地表線ポリライン論理座標　→　画面のマウス左クリックで追加できます"},
        {1014, Kind::Edit, "X :"},
        {1030, Kind::Edit, "Y :"},
        {1047, Kind::Edit, "Z :"},
        {1009, Kind::PushButton, "追加"},
        {1019, Kind::PushButton, "変更"},
        {1041, Kind::PushButton, "削除"},
        {1038, Kind::PushButton, "全削除"},
        {1045, Kind::PushButton, "挿入"},
        {1042, Kind::PushButton, "数値コピー"},
        {1048, Kind::GroupBox, "Z座標比例配分"},
        {1049, Kind::Edit, "選択先頭点Z:"},
        {1050, Kind::Edit, "選択最後方点Z:"},
        {1008, Kind::PushButton, "Z座標を比例配分する"},
        {1012, Kind::CheckBox, "地表面を生成する"},
        {1046, Kind::GroupBox, "地表面種類と吸音率　…　左↑右"},
        {1094, Kind::Label, "矢印左側"},
        {1083, Kind::DropDownList, "矢印左側"},
        {1095, Kind::Label, "矢印右側"},
        {1085, Kind::DropDownList, "矢印右側"},
        {1005, Kind::PushButton, "矢印左側吸音率編集..."},
        {1007, Kind::PushButton, "矢印右側吸音率編集..."},
        {1071, Kind::Edit, "メモ :"},
        {1057, Kind::PushButton, "道路..."},
        {1063, Kind::PushButton, "壁・法肩..."},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {"地表面"},
    {{1083, Names(&GetGroundKindName, 4)}, {1085, Names(&GetGroundKindName, 4)}},
};

// The smallest editor: two fields, then OK and Cancel. The first field gets the focus with its
// text selected.
const TemplateCase kGroundLineMoveAdd{
    "GroundLineMoveAdd",
    &SetUpTemplate<Ui::DialogGLMoveAdd>,
    "地表線移動量　＜左右は地表面ポリライン矢印方向に対して＞",
    {
        {1072, Kind::Edit, "水平移動距離[m]　…　矢印左側がプラス、右側がマイナス"},
        {1075, Kind::Edit, "鉛直移動距離[m]"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {},
    {},
};

// Both drop-down lists are filled at load, so the layout test measures them with the items they
// really carry.
const TemplateCase kRoadEditor{
    "RoadEditor",
    &SetUpTemplate<Ui::DialogRDEdit>,
    "道路情報の編集",
    {
        {1075, Kind::Edit, "地表線相対鉛直距離[m]　…　上方向がプラス、下方向がマイナス"},
        {1072, Kind::Edit, "地表線相対水平距離[m]　…　矢印左側がプラス、右側がマイナス"},
        {1118, Kind::Edit, "道路の幅[m]"},
        {1119, Kind::DropDownList, "舗装種別"},
        {1120, Kind::DropDownList, "道路種別"},
        {1121, Kind::Edit, "舗設後経過年数"},
        {1071, Kind::Edit, "メモ :"},
        {1122, Kind::PushButton, "車線..."},
        {1123, Kind::PushButton, "トンネル..."},
        {1125, Kind::PushButton, "高架道路..."},
        {1127, Kind::PushButton, "半地下構造..."},
        {1015, Kind::PushButton, "All OK"},
        {1017, Kind::PushButton, "All Cancel"},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {},
    // The pavement list offers the kinds 0 to 3, not the elevated structure.
    {{1119, Names(&GetPavementKindName, 4)}, {1120, Names(&GetRoadKindName, 2)}},
};

// A check box and a field can share a text: the check box carries it, while the field with the
// same text is named by its label.
const TemplateCase kLaneEditor{
    "LaneEditor",
    &SetUpTemplate<Ui::DialogLNEdit>,
    "車線情報の編集　＜左右は地表面ポリライン矢印方向に対してです＞",
    {
        {1024, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1040, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1105, Kind::Edit, "道路中心線相対水平距離[m]　…　矢印左側がプラス、右側がマイナス"},
        {1124, Kind::RadioButton, "順方向"},
        {1126, Kind::RadioButton, "逆方向"},
        {1128, Kind::Edit, "小型車"},
        {1129, Kind::Edit, "中型車"},
        {1130, Kind::Edit, "大型車"},
        {1131, Kind::Edit, "二輪車"},
        {1107, Kind::Edit, "大型バス"},
        {1132, Kind::Edit, "デフォルト走行速度[km/h]…走行状態区間が設定されていない区間に適用"},
        {1133, Kind::PushButton, "走行状態区間..."},
        {1106, Kind::CheckBox, "小型車"},
        {1108, Kind::CheckBox, "中型車"},
        {1109, Kind::CheckBox, "大型車"},
        {1110, Kind::CheckBox, "二輪車"},
        {1111, Kind::CheckBox, "大型バス"},
        {1112, Kind::Edit, "対象自動車の範囲と台数"},
        {1114, Kind::Edit, "対象自動車の範囲と台数"},
        {1027, Kind::Edit, "対象自動車の範囲と台数"},
        {1071, Kind::Edit, "メモ :"},
        {1015, Kind::PushButton, "All OK"},
        {1017, Kind::PushButton, "All Cancel"},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {
        "~",
        "始点は画面のマウス左クリック、終点はマウス右クリックで指定できます",
        "走行方向 … 地表面ポリライン矢印に対して",
        "車種別交通量[台/h]　…　２車種分類の時は中型車を0台とする",
        "走行状態区間",
        "計算内訳を出力する車種と対象自動車",
        "地表線開始点からの長さ[m]が",
        "~",
        "間の",
        "台の自動車を計算内訳出力の対象とする",
        "始点は画面のAlt+マウス左クリック、終点はAlt+マウス右クリックで指定できます",
    },
    {},
};

// The labels with ids come before their fields in the list. Labels take no tab focus, so the tab
// order test skips them; the kind and text test still checks each of them.
const TemplateCase kRunningSectionEditor{
    "RunningSectionEditor",
    &SetUpTemplate<Ui::DialogRSEdit>,
    "走行状態区間の編集",
    {
        {1065, Kind::DropDownList, "走行状態"},
        {1068, Kind::DropDownList, "交通種別"},
        {1024, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1040, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1132, Kind::Edit, "走行速度[km/h]"},
        {1044, Kind::Edit, "走行速度[km/h]"},
        {1134, Kind::Edit, "停止の時間[s]"},
        {1097, Kind::Label, "信号1サイクル交通量[台/サイクル]"},
        {1135, Kind::Edit, "信号1サイクル交通量[台/サイクル]"},
        {1100, Kind::Label, "赤現示の時間[s]"},
        {1136, Kind::Edit, "赤現示の時間[s]"},
        {1102, Kind::Label, "信号1サイクル時間[s]"},
        {1137, Kind::Edit, "信号1サイクル時間[s]"},
        {1104, Kind::Label, "停止線の地表線開始点からの長さ[m]"},
        {1138, Kind::Edit, "停止線の地表線開始点からの長さ[m]"},
        {1140, Kind::CheckBox, "適用する"},
        {1071, Kind::Edit, "メモ :"},
        {1015, Kind::PushButton, "All OK"},
        {1017, Kind::PushButton, "All Cancel"},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {
        "~",
        "始点は画面のマウス左クリック、終点はマウス右クリックで指定できます",
        "→",
        "信号交差点付近計算用",
        "停止線位置は画面のAlt+マウス左クリックで指定できます",
        "縦断勾配に関する補正量ΔＬgrad",
    },
    {{1065, Names(&GetRunningStateName, 4)}, {1068, Names(&GetTrafficTypeName, 9)}},
};

// The four edges' lists of a face: "上辺", "下辺", "始点側", "終点側".
std::vector<Control> EdgeLists(std::initializer_list<int> ids) {
  // Pairs the given ids in order with the four edge names: the first id gets 上辺, the second 下辺,
  // and so on. At most four ids are given.
  const char* names[] = {"上辺", "下辺", "始点側", "終点側"};
  std::vector<Control> controls;
  int k = 0;
  for (int id : ids) controls.push_back({id, Kind::DropDownList, names[k++]});
  return controls;
}

// The template's controls, the ids of the labels and group boxes that the
// editor disables included.
std::vector<Control> WallEditorControls() {
  // Built in pieces so that EdgeLists can put its two blocks of four edge lists between the group
  // boxes, keeping the whole list in tab order.
  std::vector<Control> c = {
      {1065, Kind::DropDownList, "属性"},
      {1024, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
      {1040, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
      {1072, Kind::Edit, "相対水平距離[m]"},
      {1075, Kind::Edit, "相対鉛直距離[m]"},
      {1096, Kind::Edit, "（左側の）壁の高さ[m]"},
      {1070, Kind::Label, "左側壁までの距離[m]"},
      {1074, Kind::Edit, "左側壁までの距離[m]"},
      {1092, Kind::Edit, "壁上端から壁下端までの相対水平距離[m]"},
      {1077, Kind::Label, "右側の壁の高さ[m]"},
      {1099, Kind::Edit, "右側の壁の高さ[m]"},
      {1084, Kind::Label, "右側壁までの距離[m]"},
      {1076, Kind::Edit, "右側壁までの距離[m]"},
      {1086, Kind::Label, "中間壁の高さ[m]"},
      {1101, Kind::Edit, "中間壁の高さ[m]"},
      {1087, Kind::GroupBox, "法面情報"},
      {1043, Kind::GroupBox, "法面が法肩に対して存在する側(左↑右)"},
      {1020, Kind::RadioButton, "左側"},
      {1023, Kind::RadioButton, "右側"},
      {1046, Kind::GroupBox, "法面の地表面種類"},
      {1050, Kind::DropDownList, "法面の地表面種類"},
      {1108, Kind::GroupBox, "左面"},
  };
  // Copies each piece to the end, so the pieces keep the order of the calls below.
  const auto append = [&c](std::vector<Control> more) { c.insert(c.end(), more.begin(), more.end()); };
  append(EdgeLists({1078, 1080, 1079, 1082}));
  append({{1123, Kind::PushButton, "TL..."}, {1117, Kind::GroupBox, "右面"}});
  append(EdgeLists({1110, 1112, 1114, 1116}));
  append({{1094, Kind::GroupBox, "左面"},
          {1053, Kind::CheckBox, "反射面とする"},
          {1031, Kind::RadioButton, "鏡面"},
          {1033, Kind::RadioButton, "散乱"},
          {1028, Kind::PushButton, "左面吸音率..."},
          {1097, Kind::GroupBox, "反射回折"},
          {1063, Kind::Label, "上辺"},
          {1081, Kind::DropDownList, "上辺"},
          {1066, Kind::Label, "下辺"},
          {1083, Kind::DropDownList, "下辺"},
          {1068, Kind::Label, "始点側"},
          {1085, Kind::DropDownList, "始点側"},
          {1073, Kind::Label, "終点側"},
          {1088, Kind::DropDownList, "終点側"},
          {1098, Kind::GroupBox, "右面"},
          {1055, Kind::CheckBox, "反射面とする"},
          {1037, Kind::RadioButton, "鏡面"},
          {1039, Kind::RadioButton, "散乱"},
          {1029, Kind::PushButton, "右面吸音率..."},
          {1102, Kind::GroupBox, "反射回折"},
          {1089, Kind::Label, "上辺"},
          {1090, Kind::DropDownList, "上辺"},
          {1091, Kind::Label, "下辺"},
          {1103, Kind::DropDownList, "下辺"},
          {1104, Kind::Label, "始点側"},
          {1105, Kind::DropDownList, "始点側"},
          {1106, Kind::Label, "終点側"},
          {1107, Kind::DropDownList, "終点側"},
          {1054, Kind::PushButton, "上面吸音率..."},
          {1056, Kind::PushButton, "下面吸音率..."},
          {1058, Kind::PushButton, "始点側面吸音率..."},
          {1060, Kind::PushButton, "終点側面吸音率..."},
          {1093, Kind::GroupBox, "先端改良遮音壁回折補正量Ｃdif,emb[dB]"},
          {1026, Kind::Edit, "先端改良遮音壁回折補正量Ｃdif,emb[dB]"},
          {1071, Kind::Edit, "メモ :"},
          {1015, Kind::PushButton, "All OK"},
          {1017, Kind::PushButton, "All Cancel"},
          {1010, Kind::PushButton, "適用"},
          {IDOK, Kind::PushButton, "OK"},
          {IDCANCEL, Kind::PushButton, "キャンセル"}});
  return c;
}

// Every one of the sixteen edge lists offers the same two items. The attribute list and the
// slope's ground list take their names from the model's name functions.
std::vector<std::pair<int, std::vector<CString>>> WallEditorListItems() {
  std::vector<std::pair<int, std::vector<CString>>> items = {{1065, Names(&GetWallKindName, 9)},
                                                             {1050, Names(&GetGroundKindName, 4)}};
  // The ids of both blocks of edge lists and of the two faces' reflection lists, each of which
  // gets the two-item list.
  for (int id : {1078, 1080, 1079, 1082, 1110, 1112, 1114, 1116, 1081, 1083, 1085, 1088, 1090, 1103, 1105, 1107})
    items.push_back({id, {u"無", u"有"}});
  return items;
}

// The texts hold repeats, such as the edge names twice. The kind and text test removes one shown
// text for each listed text, so every repeat needs a label of its own.
const TemplateCase kWallEditor{
    "WallEditor",
    &SetUpTemplate<Ui::DialogWLEdit>,
    "壁・法肩の編集　＜左右は地表線矢印方向に対してです(左↑右)＞",
    WallEditorControls(),
    {
        "~",
        "始点はマウス左クリック、終点はマウス右クリックで指定できます",
        "地表線に対する壁位置",
        "相対水平距離[m]",
        "…矢印左側+, 右側-(左↑右)",
        "相対鉛直距離[m]",
        "…地面と下端の隙間:0以上",
        "形状",
        "（左側の）壁の高さ[m]",
        "壁上端から壁下端までの相対水平距離[m]",
        "…矢印左側+, 右側-(左↑右)",
        "回折",
        "上辺",
        "下辺",
        "始点側",
        "終点側",
        "上辺",
        "下辺",
        "始点側",
        "終点側",
        "反射",
    },
    WallEditorListItems(),
};

// Its table is the single-selection kind. The two mouth lists offer two items each, and the wall
// finish list offers three names.
const TemplateCase kTunnelEditor{
    "TunnelEditor",
    &SetUpTemplate<Ui::DialogTLEdit>,
    "トンネル情報の編集",
    {
        {1024, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1040, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1141, Kind::RadioButton, "矩形"},
        {1142, Kind::RadioButton, "半円形"},
        {1066, Kind::Edit, "坑口高さ[m]"},
        {1143, Kind::DropDownList, "始点側"},
        {1144, Kind::DropDownList, "終点側"},
        {1061, Kind::Edit, "坑口からの距離[m]"},
        {1088, Kind::DropDownList, "壁面状況"},
        {1003, Kind::Table, "トンネル内の吸音特性（両側の坑口とも同じとする）"},
        {1009, Kind::PushButton, "追加"},
        {1019, Kind::PushButton, "変更"},
        {1038, Kind::PushButton, "全削除"},
        {1071, Kind::Edit, "メモ :"},
        {1015, Kind::PushButton, "All OK"},
        {1017, Kind::PushButton, "All Cancel"},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {"~", "始点は画面のマウス左クリック、終点はマウス右クリックで指定できます", "坑口の形状", "トンネル坑口音の有無"},
    {{1143, {u"坑口音無し", u"坑口音有り"}},
     {1144, {u"坑口音無し", u"坑口音有り"}},
     {1088, Names(&GetLiningFinishName, 3)}},
};

// Its only button that is neither a confirming nor a cancelling one opens the absorption editor.
// Every value is in a field.
const TemplateCase kCanalRoadEditor{
    "CanalRoadEditor",
    &SetUpTemplate<Ui::DialogCREdit>,
    "半地下構造の編集",
    {
        {1024, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1040, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1066, Kind::Edit, "深さ[m]"},
        {1145, Kind::Edit, "開口幅[m]"},
        {1146, Kind::Edit, "張り出し部厚さ[m]"},
        {1034, Kind::PushButton, "吸音率..."},
        {1148, Kind::Edit, "半地下構造開口部の吸音ルーバー効果に関する補正量ΔＬlouver[dB]"},
        {1071, Kind::Edit, "メモ :"},
        {1015, Kind::PushButton, "All OK"},
        {1017, Kind::PushButton, "All Cancel"},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {"~", "始点は画面のマウス左クリック、終点はマウス右クリックで指定できます", "路面の吸音率αA,RTN"},
    {},
};

// The first control is a radio button, so the first-focus test checks the last button of its group
// and not a field. Its first field is 1014, where Return must press OK.
const TemplateCase kPredictionDialog{
    "PredictionDialog",
    &SetUpTemplate<Ui::DialogPREdit>,
    "予測",
    {
        {1174, Kind::RadioButton, "１個"},
        {1175, Kind::RadioButton, "複数"},
        {1176, Kind::RadioButton, "水平面格子状"},
        {1177, Kind::RadioButton, "鉛直面格子状"},
        {1003, Kind::Table, "予測点論理座標　→　画面のマウス左クリックで指定できます"},
        {1014, Kind::Edit, "X :"},
        {1030, Kind::Edit, "Y :"},
        {1047, Kind::Edit, "Z :"},
        {1009, Kind::PushButton, "追加"},
        {1019, Kind::PushButton, "変更"},
        {1041, Kind::PushButton, "削除"},
        {1038, Kind::PushButton, "全削除"},
        {1071, Kind::Edit, "メモ :"},
        {1178, Kind::Edit, "縦分割数:"},
        {1179, Kind::Edit, "横分割数:"},
        {1181, Kind::Edit, "地上高さ[m] :"},
        {1188, Kind::Edit, "～"},
        {1018, Kind::Edit, "鉛直格子状の水平直線→画面のマウス左ドラッグで指定できます"},
        {1032, Kind::Edit, "鉛直格子状の水平直線→画面のマウス左ドラッグで指定できます"},
        {1021, Kind::Edit, "鉛直格子状の水平直線→画面のマウス左ドラッグで指定できます"},
        {1035, Kind::Edit, "鉛直格子状の水平直線→画面のマウス左ドラッグで指定できます"},
        {1180, Kind::Edit, "ﾕﾆｯﾄﾊﾟﾀｰﾝ時間間隔[s]:"},
        {1183, Kind::Edit, "対象とする時間[s]:"},
        {1137, Kind::Edit, "気温[℃]:"},
        {1139, Kind::Edit, "相対湿度[%]:"},
        {1185, Kind::Edit, "予測計算有効距離[m]:"},
        {1186, Kind::CheckBox, "建物群背後における騒音を詳細計算法とする"},
        {1190, Kind::Edit, "計算対象回折壁・反射面の音源-予測点周辺長方形幅[m]:"},
        {1189, Kind::Edit, "地表面矩形幅[m]:"},
        {1187, Kind::Edit, "反射面に接しているものとする最大距離[m]:"},
        {1025, Kind::PushButton, "予測計算開始..."},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {"予測点個数", "格子", "計算条件"},
    {},
};

// Its All Cancel has the id 1022, where the other editors' has 1017. Eight diffraction lists share
// the two-item list, and the bridge kind list offers eight names.
const TemplateCase kElevatedRoadEditor{
    "ElevatedRoadEditor",
    &SetUpTemplate<Ui::DialogEBEdit>,
    "高架情報の編集　＜左右は地表面ポリライン矢印方向に対してです＞",
    {
        {1024, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1040, Kind::Edit, "範囲　…　地表線開始点からの長さ[m]"},
        {1151, Kind::DropDownList, "左側回折"},
        {1152, Kind::DropDownList, "右側回折"},
        {1153, Kind::DropDownList, "始点側回折"},
        {1154, Kind::DropDownList, "終点側回折"},
        {1155, Kind::DropDownList, "左側回折"},
        {1156, Kind::DropDownList, "右側回折"},
        {1157, Kind::DropDownList, "始点側回折"},
        {1158, Kind::DropDownList, "終点側回折"},
        {1149, Kind::RadioButton, "鏡面反射"},
        {1150, Kind::RadioButton, "散乱反射"},
        {1034, Kind::PushButton, "吸音率..."},
        {1190, Kind::PushButton, "高架構造物音の仮想車線..."},
        {1065, Kind::DropDownList, "高架橋種類"},
        {1049, Kind::Edit, "桁直下までの高さ[m]"},
        {1071, Kind::Edit, "メモ :"},
        {1015, Kind::PushButton, "All OK"},
        {1022, Kind::PushButton, "All Cancel"},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {
        "~",
        "始点は画面のマウス左クリック、終点はマウス右クリックで指定できます",
        "高架裏面各辺の下側回折有無",
        "高架裏面各辺の上側回折有無…基本「無し」",
        "高架裏面反射タイプ",
        "高架裏面の吸音率",
        "高架構造物音の仮想車線",
    },
    {{1151, {u"無し", u"有り"}},
     {1152, {u"無し", u"有り"}},
     {1153, {u"無し", u"有り"}},
     {1154, {u"無し", u"有り"}},
     {1155, {u"無し", u"有り"}},
     {1156, {u"無し", u"有り"}},
     {1157, {u"無し", u"有り"}},
     {1158, {u"無し", u"有り"}},
     {1065, Names(&GetBridgeKindName, 8)}},
};

// Laid out like the breakdown part of the lane editor, with a single check box and no radio group.
const TemplateCase kVirtualLaneEditor{
    "VirtualLaneEditor",
    &SetUpTemplate<Ui::DialogEBLNEdit>,
    "高架構造物音仮想車線編集　＜左右は地表面ポリライン矢印方向に対して＞",
    {
        {1105, Kind::Edit, "道路中心線相対水平距離[m]　…　矢印左側がプラス、右側がマイナス"},
        {1147, Kind::Edit, "大型車類交通量[台/h]"},
        {1132, Kind::Edit, "大型車類走行速度[km/h]"},
        {1189, Kind::CheckBox, "計算内訳を出力する"},
        {1112, Kind::Edit, "対象大型自動車の範囲と台数"},
        {1114, Kind::Edit, "対象大型自動車の範囲と台数"},
        {1027, Kind::Edit, "対象大型自動車の範囲と台数"},
        {1071, Kind::Edit, "メモ :"},
        {1015, Kind::PushButton, "All OK"},
        {1017, Kind::PushButton, "All Cancel"},
        {1010, Kind::PushButton, "適用"},
        {IDOK, Kind::PushButton, "OK"},
        {IDCANCEL, Kind::PushButton, "キャンセル"},
    },
    {
        "計算内訳",
        "地表線開始点からの長さ[m]が",
        "~",
        "間の",
        "台の自動車を計算内訳出力の対象とする",
        "始点は画面のAlt+マウス左クリック、終点はAlt+マウス右クリックで指定できます",
    },
    {},
};

// Turns the UTF-8 literals of the tables into QStrings for comparison with widget texts.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Builds the template's controls into the dialog and finds them by id, as
// the dialogs do, and fills its drop-down lists.
void Load(DialogBase& dialog, const TemplateCase& c) {
  // The widgets must exist before BindControls runs, since binding finds them by id.
  c.setupUi(dialog);
  dialog.BindControls();
  // The lists are filled as the dialog fills them when it opens, because a list's size hint
  // depends on its items and the layout test measures that hint.
  for (const auto& [id, items] : c.listItems) {
    auto* list = dialog.GetItem<QComboBox>(id);
    ASSERT_NE(list, nullptr) << id;
    for (const CString& item : items) list->addItem(ToQString(item));
  }
}

// An editable combo box, a table that allows editing, or one with another selection mode all count
// as the wrong kind, not only a widget of another class.
bool IsKind(const QWidget* w, Kind kind) {
  switch (kind) {
    case Kind::Edit:
      return qobject_cast<const QLineEdit*>(w) != nullptr;
    case Kind::DropDownList: {
      const auto* list = qobject_cast<const QComboBox*>(w);
      return list != nullptr && !list->isEditable();
    }
    case Kind::PushButton:
      return qobject_cast<const QPushButton*>(w) != nullptr;
    case Kind::CheckBox:
      return qobject_cast<const QCheckBox*>(w) != nullptr;
    case Kind::RadioButton:
      return qobject_cast<const QRadioButton*>(w) != nullptr;
    case Kind::GroupBox:
      return qobject_cast<const QGroupBox*>(w) != nullptr;
    case Kind::Label:
      return qobject_cast<const QLabel*>(w) != nullptr;
    case Kind::Table: {
      const auto* table = qobject_cast<const QTableWidget*>(w);
      return table != nullptr && table->selectionMode() == QAbstractItemView::SingleSelection &&
             table->selectionBehavior() == QAbstractItemView::SelectRows &&
             table->editTriggers() == QAbstractItemView::NoEditTriggers;
    }
    // The point list must be the framework's ReportList, with several rows selectable.
    case Kind::MultiSelectTable: {
      // The framework's report list, switched to several selectable rows.
      const auto* table = qobject_cast<const ReportList*>(w);
      return table != nullptr && table->IsMultiSelection() &&
             table->selectionBehavior() == QAbstractItemView::SelectRows &&
             table->editTriggers() == QAbstractItemView::NoEditTriggers;
    }
  }
  // Every kind returns inside the switch; this line serves only a value outside the enumerators.
  return false;
}

// Fields, drop-down lists and tables show no caption of their own, so the expected text is sought
// among the texts that name them.
bool CarriesItsText(Kind kind) {
  return kind != Kind::Edit && kind != Kind::DropDownList && kind != Kind::Table && kind != Kind::MultiSelectTable;
}

// Labels are tried first, then all buttons (push, check and radio), then group box titles. Any
// other widget gives an empty string, which then shows up in the failure message.
QString OwnText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
  return {};
}

// The texts that name a control: its labels and the group boxes around it.
QStringList NamingTexts(const QDialog& dialog, const QWidget* w) {
  // For a field that is the buddy of the label "X :" inside a group box titled "Z", the result is
  // {"X :", "Z"}; the climb up the parents stops at the dialog.
  QStringList texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (label->buddy() == w) texts << label->text();
  for (const QWidget* p = w->parentWidget(); p != nullptr && p != &dialog; p = p->parentWidget())
    if (const auto* group = qobject_cast<const QGroupBox*>(p)) texts << group->title();
  return texts;
}

// The controls a user sees: labels, buttons, edits, lists and tables; not
// the group boxes around them, nor the parts Qt builds inside a control.
std::vector<QWidget*> VisibleControls(const QDialog& dialog) {
  // Windows, hidden widgets and group boxes are left out. Of the rest, only leaves with an object
  // name that does not start with qt_ are kept, which drops the unnamed or qt_-named children Qt
  // builds inside combo boxes, tables and scroll areas.
  std::vector<QWidget*> controls;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisible() || qobject_cast<QGroupBox*>(w) != nullptr) continue;
    const bool leaf = qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr ||
                      qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
                      qobject_cast<QAbstractItemView*>(w) != nullptr;
    const QString name = w->objectName();
    if (leaf && !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) controls.push_back(w);
  }
  return controls;
}

// The widest number the fields commonly hold: a coordinate to the
// millimetre.
constexpr const char* kWideNumber = "-100000.000";

// The width an edit has for its text: inside its frame and Qt's margin of
// two pixels on either side.
int TextRoom(const QLineEdit& edit) {
  // For example, a contents width of 100 with no text margins and a frame of 1 leaves 100 - 0 - 0
  // - 2 - 4 = 94 pixels for the text.
  const QMargins margins = edit.textMargins();
  const int frame = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit) : 0;
  return edit.contentsRect().width() - margins.left() - margins.right() - 2 * frame - 2 * 2;
}

// Maps the widget's origin into the dialog's coordinates, so that widgets nested in group boxes
// compare with one another and with dialog.rect().
QRect RectInDialog(const QDialog& dialog, const QWidget* w) { return {w->mapTo(&dialog, QPoint(0, 0)), w->size()}; }

// Return with the focus on each enabled push button presses that button
// and no other; after them all, Return with the focus in the field (0: the
// template has none) presses OK again. OK and Cancel hide the dialog, which
// is shown again for the next button.
void ExpectReturnPressesTheFocusedButton(DialogBase& dialog, int fieldId) {
  // Every push button records its object name when it is clicked. A Return that presses some other
  // button, such as the default one, then shows up in the list.
  std::vector<std::string> pressed;
  const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
  for (QPushButton* button : buttons)
    QObject::connect(button, &QPushButton::clicked,
                     [&pressed, button] { pressed.push_back(button->objectName().toStdString()); });
  // Shows the dialog again if the last press hid it, and pumps before and after setting the focus
  // so that the show and focus events are handled. It returns whether the focus really landed.
  const auto focus = [&dialog](QWidget* w) {
    if (!dialog.isVisible()) dialog.show();
    Pump();
    w->setFocus(Qt::TabFocusReason);
    Pump();
    return w->hasFocus();
  };
  int tried = 0;
  for (QPushButton* button : buttons) {
    // A disabled or hidden button cannot take the focus, so it is skipped. isVisibleTo checks
    // against the dialog, whether or not the dialog is shown at that moment.
    if (!button->isEnabled() || !button->isVisibleTo(&dialog)) continue;
    const std::string name = button->objectName().toStdString();
    ASSERT_TRUE(focus(button)) << name;
    // Cleared after focusing, so that only the click caused by Return counts.
    pressed.clear();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, std::vector<std::string>{name}) << "Return on " << name;
    ++tried;
  }
  // A template whose every button was skipped would prove nothing, so at least one button must
  // have been tried.
  EXPECT_GT(tried, 0);
  if (fieldId != 0) {
    QWidget* field = dialog.GetDlgItem(fieldId);
    ASSERT_NE(field, nullptr) << fieldId;
    ASSERT_TRUE(focus(field)) << fieldId;
    pressed.clear();
    QTest::keyClick(field, Qt::Key_Return);
    // ctl_1 is the object name of OK. Return in a field must press OK alone.
    EXPECT_EQ(pressed, std::vector<std::string>{"ctl_1"}) << "Return in " << fieldId;
  }
  // Left hidden, as the next test expects to find it.
  dialog.hide();
}

// Every field holds "10"; when the first control is a radio button, the
// last button of its group is the checked one. Shown, the dialog has the
// focus on its first control, or on the checked button of its group, and
// "7" typed into a first field leaves "7" there.
void ExpectFirstFocus(DialogBase& dialog, int firstId) {
  QWidget* first = dialog.GetDlgItem(firstId);
  ASSERT_NE(first, nullptr) << firstId;
  // Every field is first filled with 10. If the text were not selected, typing 7 would leave 107
  // or 710 instead of 7.
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) edit->setText(QStringLiteral("10"));
  QWidget* expected = first;
  if (auto* radio = qobject_cast<QRadioButton*>(first)) {
    ASSERT_NE(radio->group(), nullptr) << firstId;
    // The last button of the group is checked, so the expected focus differs from the first radio
    // button. A dialog that merely focuses its first control then fails.
    QAbstractButton* last = radio->group()->buttons().back();
    // A group of one button could not tell the two behaviours apart.
    ASSERT_NE(last, radio) << firstId;
    last->setChecked(true);
    expected = last;
  }
  dialog.show();
  Pump();
  // Checked before the failure message reads the object name of the focus widget.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), expected) << "the focus is on " << QApplication::focusWidget()->objectName().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(expected)) {
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(edit->text().toStdString(), "7") << firstId;
  }
  dialog.hide();
}

class EditorTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(EditorTemplate, FirstShownTheFocusIsOnTheFirstControlAndTypingReplacesAField) {
  const TemplateCase& c = GetParam();
  DialogBase dialog;
  Load(dialog, c);
  // Labels and group boxes take no focus, so the first control is the first entry of another kind,
  // such as the list 1065 of the wall editor or the radio button 1174 of the prediction dialog.
  const auto first = std::find_if(c.controls.begin(), c.controls.end(), [](const Control& control) {
    return control.kind != Kind::Label && control.kind != Kind::GroupBox;
  });
  ASSERT_NE(first, c.controls.end());
  ExpectFirstFocus(dialog, first->id);
}

TEST_P(EditorTemplate, HasEveryControlWithItsKindAndText) {
  const TemplateCase& c = GetParam();
  DialogBase dialog;
  Load(dialog, c);
  EXPECT_EQ(dialog.windowTitle(), Q(c.caption));

  std::vector<int> ids;
  for (const Control& control : c.controls) ids.push_back(control.id);
  std::sort(ids.begin(), ids.end());
  // The listed ids are sorted ascending and must equal GetControlIds exactly, so an id too many or
  // too few fails here, apart from any tab order check.
  EXPECT_EQ(dialog.GetControlIds(), ids) << "the template has exactly the listed ids";

  for (const Control& control : c.controls) {
    const QWidget* w = dialog.GetDlgItem(control.id);
    ASSERT_NE(w, nullptr) << "no control " << control.id;
    // The message names the widget's actual class, so a wrong kind is plain to see.
    EXPECT_TRUE(IsKind(w, control.kind)) << control.id << " is a " << w->metaObject()->className();
    if (CarriesItsText(control.kind))
      EXPECT_EQ(OwnText(w), Q(control.text)) << control.id;
    else
      EXPECT_TRUE(NamingTexts(dialog, w).contains(Q(control.text)))
          << control.id << " is not named " << control.text << " but "
          << NamingTexts(dialog, w).join(QLatin1String(" | ")).toStdString();
  }

  // Every text without an id on a label or group box of its own.
  QStringList shown;
  // Collects every label and group box text, those with ids included; only the listed texts
  // without ids are checked against this collection.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) shown << label->text();
  for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) shown << group->title();
  // removeOne uses up one occurrence for each listed text. Two listed "~" therefore need two such
  // labels, and a single one fails the second check.
  for (const char* text : c.texts) EXPECT_TRUE(shown.removeOne(Q(text))) << "no label or group box " << text;
}

TEST_P(EditorTemplate, TabsThroughTheControlsInOrder) {
  const TemplateCase& c = GetParam();
  DialogBase dialog;
  Load(dialog, c);
  // Maps each listed widget that takes tab focus to its id, so the walk below can tell listed
  // controls from Qt's inner widgets.
  std::map<const QWidget*, int> idOf;
  std::vector<int> expected;
  for (const Control& control : c.controls) {
    const QWidget* w = dialog.GetDlgItem(control.id);
    ASSERT_NE(w, nullptr) << control.id;
    // Controls without Qt::TabFocus, labels and group boxes among them, are not part of the
    // expected order.
    if ((w->focusPolicy() & Qt::TabFocus) == 0) continue;
    idOf[w] = control.id;
    expected.push_back(control.id);
  }
  ASSERT_FALSE(expected.empty());

  std::vector<int> visited;
  QWidget* first = dialog.GetDlgItem(expected.front());
  QWidget* w = first;
  // Follows nextInFocusChain from the first expected control and records only listed widgets. The
  // walk stops on coming back to the start, or once it has recorded more widgets than expected, by
  // which point the result can no longer match; with 4 expected, a fifth ends it.
  do {
    if (auto it = idOf.find(w); it != idOf.end()) visited.push_back(it->second);
    w = w->nextInFocusChain();
  } while (w != first && visited.size() <= expected.size());
  // Equal only if every listed control comes once, in the listed order.
  EXPECT_EQ(visited, expected);
}

TEST_P(EditorTemplate, EnterInAFieldPressesOK) {
  const TemplateCase& c = GetParam();
  DialogBase dialog;
  Load(dialog, c);
  std::vector<QString> pressed;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    QObject::connect(button, &QPushButton::clicked, [&pressed, button] { pressed.push_back(button->objectName()); });
  dialog.show();
  Pump();
  // The first field in tab order. Return there must click OK and no other button.
  const auto field = std::find_if(c.controls.begin(), c.controls.end(),
                                  [](const Control& control) { return control.kind == Kind::Edit; });
  ASSERT_NE(field, c.controls.end());
  QWidget* edit = dialog.GetDlgItem(field->id);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(pressed, std::vector<QString>{QStringLiteral("ctl_1")});
  dialog.hide();
}

// Uses the template's first field for the final Return check after every push button has been
// tried.
TEST_P(EditorTemplate, ReturnPressesTheFocusedButtonAndOkFromAField) {
  const TemplateCase& c = GetParam();
  DialogBase dialog;
  Load(dialog, c);
  const auto field = std::find_if(c.controls.begin(), c.controls.end(),
                                  [](const Control& control) { return control.kind == Kind::Edit; });
  ASSERT_NE(field, c.controls.end());
  ExpectReturnPressesTheFocusedButton(dialog, field->id);
}

TEST_P(EditorTemplate, ShowsEveryTextWithinTheDialog) {
  const TemplateCase& c = GetParam();
  DialogBase dialog;
  Load(dialog, c);
  dialog.show();
  Pump();
  const QRect area = dialog.rect();
  const std::vector<QWidget*> controls = VisibleControls(dialog);
  // A guard against a dialog whose widgets did not show; the visible set counts the labels without
  // ids as well.
  ASSERT_GE(controls.size(), c.controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QWidget* w = controls[i];
    const QString name = w->objectName();
    const QRect rect = RectInDialog(dialog, w);
    EXPECT_TRUE(area.contains(rect)) << name.toStdString() << " leaves the dialog";
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      // The memo field holds free text, not numbers, so it is exempt from the width check.
      if (dialog.GetDlgItem(IDC_MEMO) != w) {
        // Every other field must fit the widest expected number at its own font.
        EXPECT_GE(TextRoom(*edit), edit->fontMetrics().horizontalAdvance(QLatin1String(kWideNumber)))
            << name.toStdString() << " has no room for " << kWideNumber;
      }
    } else if (qobject_cast<const QAbstractItemView*>(w) == nullptr) {
      // A label, a button or a list narrower or lower than its text.
      const QSize hint = w->sizeHint();
      EXPECT_GE(w->width(), hint.width()) << name.toStdString() << " is clipped";
      EXPECT_GE(w->height(), hint.height()) << name.toStdString() << " is clipped";
    }
    // Every pair of visible controls is checked once, later ones against earlier ones, so a label
    // laid over its own field fails as well.
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(rect.intersects(RectInDialog(dialog, controls[j])))
          << name.toStdString() << " overlaps " << controls[j]->objectName().toStdString();
  }
  // Group boxes contain controls and would always intersect them, so a group box is checked only
  // for lying inside the dialog and for a width that fits its title.
  for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
    EXPECT_TRUE(area.contains(RectInDialog(dialog, group))) << group->title().toStdString() << " leaves the dialog";
    EXPECT_GE(group->width(), group->minimumSizeHint().width()) << group->title().toStdString() << " is clipped";
  }
  dialog.hide();
}

// Each case name becomes the suffix of its test names, for example
// Editors/EditorTemplate.TabsThroughTheControlsInOrder/RoadEditor.
INSTANTIATE_TEST_SUITE_P(Editors, EditorTemplate,
                         ::testing::Values(kGroundLineEditor, kGroundLineMoveAdd, kRoadEditor, kLaneEditor,
                                           kWallEditor),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                           return std::string(info.param.name);
                         });

// The running section editor runs the same tests in a suite of its own.
INSTANTIATE_TEST_SUITE_P(RunningSections, EditorTemplate, ::testing::Values(kRunningSectionEditor),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                           return std::string(info.param.name);
                         });

// The prediction dialog runs the editors' tests, including the radio-group branch of the
// first-focus check.
INSTANTIATE_TEST_SUITE_P(Prediction, EditorTemplate, ::testing::Values(kPredictionDialog),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                           return std::string(info.param.name);
                         });

// The elevated road editor and its virtual lane editor run the same tests.
INSTANTIATE_TEST_SUITE_P(ElevatedRoads, EditorTemplate, ::testing::Values(kElevatedRoadEditor, kVirtualLaneEditor),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                           return std::string(info.param.name);
                         });

// The label with the text next to the control: among the control's siblings.
QWidget* LabelBeside(const QWidget* control, const char* text) {
  // Returns the first direct child of the control's parent that has the text, or null, so a "~" in
  // another container is never picked.
  for (QLabel* label : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->text() == Q(text)) return label;
  return nullptr;
}

// The pieces stand on one line, each right of the one before.
void ExpectOneLine(const QDialog& dialog, const std::vector<QWidget*>& pieces) {
  // Each piece must begin right of the previous one's right edge, and their vertical spans must
  // overlap. A piece from 10 to 30 followed by one from 12 to 28 passes; one from 35 to 50 does
  // not.
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    // A label that LabelBeside did not find arrives here as null and fails.
    ASSERT_NE(pieces[i - 1], nullptr);
    ASSERT_NE(pieces[i], nullptr);
    const QRect before = RectInDialog(dialog, pieces[i - 1]);
    const QRect after = RectInDialog(dialog, pieces[i]);
    EXPECT_GT(after.left(), before.right()) << pieces[i]->objectName().toStdString();
    EXPECT_LE(after.top(), before.bottom()) << pieces[i]->objectName().toStdString();
    EXPECT_GE(after.bottom(), before.top()) << pieces[i]->objectName().toStdString();
  }
}

TEST(LaneEditorTemplate, RangesReadAsSentences) {
  DialogBase dialog;
  Load(dialog, kLaneEditor);
  dialog.show();
  Pump();
  QWidget* start = dialog.GetDlgItem(1024);
  QWidget* end = dialog.GetDlgItem(1040);
  ASSERT_NE(start, nullptr);
  // The start field, the "~" label and the end field read as one line.
  ExpectOneLine(dialog, {start, LabelBeside(start, "~"), end});
  QWidget* from = dialog.GetDlgItem(1112);
  QWidget* to = dialog.GetDlgItem(1114);
  QWidget* count = dialog.GetDlgItem(1027);
  ASSERT_NE(from, nullptr);
  // The breakdown reads as one sentence: opening label, from-field, "~", to-field, the middle
  // label, the count field and the closing label.
  ExpectOneLine(dialog, {LabelBeside(from, "地表線開始点からの長さ[m]が"), from, LabelBeside(from, "~"), to,
                         LabelBeside(from, "間の"), count, LabelBeside(from, "台の自動車を計算内訳出力の対象とする")});
  dialog.hide();
}

TEST(LaneEditorTemplate, DirectionIsAnExclusivePairOfItsOwn) {
  DialogBase dialog;
  Load(dialog, kLaneEditor);
  auto* forward = dialog.GetItem<QRadioButton>(1124);
  auto* reverse = dialog.GetItem<QRadioButton>(1126);
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(reverse, nullptr);
  // Both direction buttons must sit in the same exclusive group of exactly two.
  QButtonGroup* group = forward->group();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(reverse->group(), group);
  EXPECT_TRUE(group->exclusive());
  EXPECT_EQ(group->buttons().size(), 2);

  // In an exclusive group, checking reverse clears forward.
  forward->click();
  reverse->click();
  EXPECT_FALSE(forward->isChecked());
  EXPECT_TRUE(reverse->isChecked());
  // The breakdown's check boxes tick on their own and leave the direction.
  for (int id : {1106, 1108, 1109, 1110, 1111}) {
    auto* check = dialog.GetItem<QCheckBox>(id);
    ASSERT_NE(check, nullptr) << id;
    check->click();
  }
  for (int id : {1106, 1108, 1109, 1110, 1111}) EXPECT_TRUE(dialog.GetItem<QCheckBox>(id)->isChecked()) << id;
  EXPECT_TRUE(reverse->isChecked());
  // The group still works after the check boxes were ticked: forward clears reverse.
  forward->click();
  EXPECT_FALSE(reverse->isChecked());
}

TEST(ElevatedRoadTemplates, RangesReadAsSentences) {
  DialogBase elevated;
  Load(elevated, kElevatedRoadEditor);
  elevated.show();
  Pump();
  QWidget* start = elevated.GetDlgItem(1024);
  ASSERT_NE(start, nullptr);
  // The elevated editor's range is the start field, the "~" label and the end field on one line.
  ExpectOneLine(elevated, {start, LabelBeside(start, "~"), elevated.GetDlgItem(1040)});
  elevated.hide();

  DialogBase lane;
  Load(lane, kVirtualLaneEditor);
  lane.show();
  Pump();
  QWidget* from = lane.GetDlgItem(1112);
  ASSERT_NE(from, nullptr);
  // The virtual lane editor's breakdown is the same sentence as the lane editor's.
  ExpectOneLine(lane, {LabelBeside(from, "地表線開始点からの長さ[m]が"), from, LabelBeside(from, "~"),
                       lane.GetDlgItem(1114), LabelBeside(from, "間の"), lane.GetDlgItem(1027),
                       LabelBeside(from, "台の自動車を計算内訳出力の対象とする")});
  lane.hide();
}

// Cell (row) of the point table's first column on the screen.
QPoint CellCentre(QTableWidget& table, int row) { return table.visualItemRect(table.item(row, 0)).center(); }

TEST(GroundLineEditorTemplate, PointTableShowsItsColumnsAndSelectsRanges) {
  DialogBase dialog;
  Load(dialog, kGroundLineEditor);
  auto* table = dialog.GetItem<QTableWidget>(1003);
  ASSERT_NE(table, nullptr);
  // The editor's three columns, each as wide as its title, and rows enough
  // to need the scroll bar.
  const QString pad(4, QChar(0x3000));
  table->setColumnCount(3);
  table->setHorizontalHeaderLabels(
      {pad + QLatin1Char('X') + pad, pad + QLatin1Char('Y') + pad, pad + QLatin1Char('Z') + pad});
  for (int column = 0; column < 3; ++column)
    table->setColumnWidth(column, table->horizontalHeader()->sectionSizeHint(column));
  // Forty rows are more than the table shows at once, so the vertical scroll bar must appear.
  constexpr int kRows = 40;
  table->setRowCount(kRows);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < 3; ++column)
      table->setItem(row, column, new QTableWidgetItem(QStringLiteral("-100000.000")));
  dialog.show();
  Pump();
  EXPECT_TRUE(table->verticalScrollBar()->isVisible());
  // A maximum of 0 means the three columns fit the viewport with nothing to scroll.
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the columns do not fit";
  EXPECT_GE(table->rowHeight(0), table->fontMetrics().height()) << "the rows cut their text";

  // A click, a Shift-click for the range and a Ctrl-click for one more row,
  // as the proportional heights ask.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(*table, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(*table, 4));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(*table, 6));
  std::vector<int> rows;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 6}));
  dialog.hide();
}

INSTANTIATE_TEST_SUITE_P(Structures, EditorTemplate, ::testing::Values(kTunnelEditor, kCanalRoadEditor),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                           return std::string(info.param.name);
                         });

// A template that the editors' table leaves out, with the field in which
// Return presses OK (0: none) and its first control when that is a field or
// the list (0: a push button, which gets the focus as Qt gives it).
struct KeyCase {
  const char* name;
  void (*setupUi)(QDialog& dialog);
  // The id of the field in which Return presses OK; 0 when the template has none.
  int field;
  // The id whose focus the first-focus test checks; 0 skips that test.
  int first;
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DialogTemplate : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogTemplate, ReturnPressesTheFocusedButtonAndOkFromAField) {
  DialogBase dialog;
  // Built without Load, so its lists stay empty; these tests only press keys and move the focus.
  GetParam().setupUi(dialog);
  dialog.BindControls();
  ExpectReturnPressesTheFocusedButton(dialog, GetParam().field);
}

TEST_P(DialogTemplate, FirstShownTheFocusIsOnTheFirstControlAndTypingReplacesAField) {
  // With a push button first, Qt chooses where the focus goes, so there is nothing to check and
  // the test passes at once.
  if (GetParam().first == 0) return;
  DialogBase dialog;
  GetParam().setupUi(dialog);
  dialog.BindControls();
  ExpectFirstFocus(dialog, GetParam().first);
}

// The report list is the list template's field (the list dialogs built on
// it keep Return in the list for themselves); the progress dialog and the
// About box have none.
INSTANTIATE_TEST_SUITE_P(
    Others, DialogTemplate,
    ::testing::Values(KeyCase{"List", &SetUpTemplate<Ui::DialogList>, IDC_LIST, IDC_LIST},
                      KeyCase{"SizeEditor", &SetUpTemplate<Ui::DialogSizeEdit>, IDC_SIZE_SCREEN_LENGTH,
                              IDC_SIZE_SCREEN_LENGTH},
                      KeyCase{"BuildingEditor", &SetUpTemplate<Ui::DialogBLEdit>, IDC_BL_X1, IDC_BL_X1},
                      KeyCase{"AbsorptionBands", &SetUpTemplate<Ui::DialogAlpha>, IDC_BAND_SINGLE, IDC_BAND_SINGLE},
                      KeyCase{"TransmissionLossBands", &SetUpTemplate<Ui::DialogTL>, IDC_BAND_SINGLE,
                              IDC_BAND_SINGLE},
                      KeyCase{"Progress", &SetUpTemplate<Ui::DialogLongJob>, 0, 0},
                      KeyCase{"About", &SetUpTemplate<Ui::AboutDlg>, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
