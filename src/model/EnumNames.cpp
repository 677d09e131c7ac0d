#include "model/EnumNames.h"

#include <span>

namespace {

CString NameFromTable(std::span<const char16_t* const> table, int value) {
  if (value < 0 || static_cast<size_t>(value) >= table.size()) return u"???";
  return table[static_cast<size_t>(value)];
}

// Each table's positions must match the enum values in Enums.h, e.g. index 2 here is
// EGroundKind::Grassland; inserting a name mid-table shifts every later one.
constexpr const char16_t* kGroundKinds[] = {u"コンクリートや密粒舗装", u"柔らかい畑地", u"草地",
                                            u"固い地面や排水性舗装"};
constexpr const char16_t* kVehicleClasses[] = {u"小型車", u"中型車", u"大型車", u"二輪車", u"大型バス"};
// Five entries: index 4 is EPavementKind::ElevatedStructure, so this accepts it although a road's
// pavement stays below kRoadCount.
constexpr const char16_t* kPavementKinds[] = {u"密粒舗装", u"排水性舗装", u"高機能舗装Ⅱ型",
                                              u"二層式排水性舗装(暫定)", u"高架構造物音"};
constexpr const char16_t* kRoadKinds[] = {u"一般道路", u"自動車専用道路"};
constexpr const char16_t* kRunningStates[] = {u"定常走行", u"非定常走行", u"減速走行", u"加速走行"};
constexpr const char16_t* kTrafficTypes[] = {
    u"一般(ランプ部, 信号交差点部含む)",
    u"インターチェンジ料金所(本線のETCレーン)付近",
    u"インターチェンジ料金所(ICのETCレーン)付近",
    u"インターチェンジ料金所(一般レーン)付近",
    u"インターチェンジ連結部付近",
    u"信号交差点付近(実用計算法)",
    u"信号交差点付近(簡易計算法)",
    u"ラウンドアバウト周辺部（環道内）",
    u"ラウンドアバウト周辺部（環道の流出入部）",
};
constexpr const char16_t* kWallKinds[] = {
    u"ナイフウェッジ",     u"統一型遮音壁",       u"直角ウェッジ(厚みのある建物など)",
    u"張り出し型遮音壁T型", u"張り出し型遮音壁L型", u"張り出し型遮音壁Y型",
    u"張り出し型遮音壁片Y型", u"先端改良型遮音壁",   u"法肩",
};
constexpr const char16_t* kBridgeKinds[] = {
    u"未知(但し鋼床版鋼箱桁橋以外)",      u"鋼床版鋼箱桁橋",       u"コンクリート床版鋼箱桁橋",
    u"コンクリート床版鋼鈑桁橋",          u"コンクリート橋（I桁）", u"コンクリート橋（箱桁, 中空床版桁）",
    u"コンクリート床版鋼橋共通",          u"コンクリート橋共通",
};
constexpr const char16_t* kReflectionTypes[] = {u"鏡面反射", u"散乱反射"};
constexpr const char16_t* kPortalShapes[] = {u"矩形", u"半円形"};
constexpr const char16_t* kLiningFinishes[] = {u"吸音対策なし", u"側壁吸音対策", u"全周吸音対策"};

}  // namespace

// The span takes each array's size from its declaration, so adding a name extends the accepted
// range with no other change.
CString GetGroundKindName(int value) { return NameFromTable(kGroundKinds, value); }
CString GetVehicleClassName(int value) { return NameFromTable(kVehicleClasses, value); }
CString GetPavementKindName(int value) { return NameFromTable(kPavementKinds, value); }
CString GetRoadKindName(int value) { return NameFromTable(kRoadKinds, value); }
CString GetRunningStateName(int value) { return NameFromTable(kRunningStates, value); }
CString GetTrafficTypeName(int value) { return NameFromTable(kTrafficTypes, value); }
CString GetWallKindName(int value) { return NameFromTable(kWallKinds, value); }
CString GetBridgeKindName(int value) { return NameFromTable(kBridgeKinds, value); }
CString GetReflectionTypeName(int value) { return NameFromTable(kReflectionTypes, value); }
CString GetPortalShapeName(int value) { return NameFromTable(kPortalShapes, value); }
CString GetLiningFinishName(int value) { return NameFromTable(kLiningFinishes, value); }
