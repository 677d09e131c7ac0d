#pragma once
// Control ids of the dialog templates; a control of a template is named
// "ctl_<id>". 1 is OK, 2 is Cancel (platform/qt/FrameworkIds.h).

// About box.
inline constexpr int IDC_MANUAL_PDF = 1187;  // "マニュアルPDF..."

// Shared by the list dialogs.
inline constexpr int IDC_LIST = 1003;    // the report list
inline constexpr int IDC_ADD = 1009;     // "追加..."
inline constexpr int IDC_CHANGE = 1019;  // "変更..."
inline constexpr int IDC_DELETE = 1038;  // "削除"
inline constexpr int IDC_UP = 1055;      // "↑"
inline constexpr int IDC_DOWN = 1073;    // "↓"

// Shared by the editors.
inline constexpr int IDC_APPLY = 1010;       // "適用" (also the size dialog's)
inline constexpr int IDC_ALL_OK = 1015;      // "All OK"
inline constexpr int IDC_ALL_CANCEL = 1017;  // "All Cancel"
inline constexpr int IDC_MEMO = 1071;

// Building editor (322).
inline constexpr int IDC_BL_X1 = 1036;
inline constexpr int IDC_BL_Y1 = 1081;
inline constexpr int IDC_BL_X2 = 1098;
inline constexpr int IDC_BL_Y2 = 1052;
inline constexpr int IDC_BL_X3 = 1103;
inline constexpr int IDC_BL_Y3 = 1059;
inline constexpr int IDC_BL_HEIGHT = 1066;

// Ground-line list (310), editor (313) and the list's moving copy (342).
// The editor's "追加" is 1009 (IDC_ADD), which the view presses after a pick
// into IDC_POINT_X and IDC_POINT_Y.
inline constexpr int IDC_GL_MOVE_AND_ADD = 1011;       // list: "選択地表線移動追加..."
inline constexpr int IDC_GL_POINT_Z = 1047;
inline constexpr int IDC_GL_CHANGE_POINT = 1019;       // "変更"
inline constexpr int IDC_GL_DELETE_POINT = 1041;       // "削除"
inline constexpr int IDC_GL_DELETE_ALL_POINTS = 1038;  // "全削除"
inline constexpr int IDC_GL_INSERT_POINT = 1045;       // "挿入"
inline constexpr int IDC_GL_COPY_POINT = 1042;         // "数値コピー"
inline constexpr int IDC_GL_DISTRIBUTE_Z = 1008;       // "Z座標を比例配分する"
inline constexpr int IDC_GL_FIRST_Z = 1049;
inline constexpr int IDC_GL_LAST_Z = 1050;
inline constexpr int IDC_GL_GENERATE_SURFACE = 1012;   // check box "地表面を生成する"
inline constexpr int IDC_GL_SURFACE_GROUP = 1046;      // group box of the kinds and absorptions
inline constexpr int IDC_GL_LEFT_KIND_LABEL = 1094;
inline constexpr int IDC_GL_LEFT_KIND = 1083;
inline constexpr int IDC_GL_RIGHT_KIND_LABEL = 1095;
inline constexpr int IDC_GL_RIGHT_KIND = 1085;
inline constexpr int IDC_GL_LEFT_ABSORPTION = 1005;    // "矢印左側吸音率編集..."
inline constexpr int IDC_GL_RIGHT_ABSORPTION = 1007;   // "矢印右側吸音率編集..."
inline constexpr int IDC_GL_ROADS = 1057;              // "道路..."
inline constexpr int IDC_GL_WALLS = 1063;              // "壁・法肩..."
inline constexpr int IDC_GL_HORIZONTAL_MOVE = 1072;    // moving copy: metres to the left
inline constexpr int IDC_GL_VERTICAL_MOVE = 1075;      // moving copy: metres up

// Band editors (339 absorption, 347 transmission loss).
inline constexpr int IDC_BAND_FROM_BANDS = 1001;  // check box
inline constexpr int IDC_BAND_FIRST = 1155;       // 100 Hz; 1155 + i for band i, up to 1172 (5 kHz)
inline constexpr int IDC_BAND_SINGLE = 1173;

// Size dialog (311).
inline constexpr int IDC_SIZE_SCREEN_LENGTH = 1000;
inline constexpr int IDC_SIZE_SCREEN_X = 1002;
inline constexpr int IDC_SIZE_LOGICAL_LENGTH = 1004;
inline constexpr int IDC_SIZE_SCREEN_Y = 1006;
inline constexpr int IDC_SIZE_IMAGE_LOWER_LEFT = 1008;  // "画像左下(デフォルト値)"
inline constexpr int IDC_SIZE_LOGICAL_X = 1013;
inline constexpr int IDC_SIZE_LOGICAL_Y = 1016;

// Prediction dialog (340); its point list shares IDC_LIST, IDC_ADD ("追加")
// and IDC_CHANGE ("変更") with the lists, X and Y are IDC_POINT_X and
// IDC_POINT_Y, the base line IDC_LINE_X1 to IDC_LINE_Y2.
inline constexpr int IDC_PR_SINGLE = 1174;           // radio "１個", the first of the four modes
inline constexpr int IDC_PR_MULTIPLE = 1175;         // "複数"
inline constexpr int IDC_PR_HORIZONTAL_GRID = 1176;  // "水平面格子状"
inline constexpr int IDC_PR_VERTICAL_GRID = 1177;    // "鉛直面格子状"
inline constexpr int IDC_PR_Z = 1047;
inline constexpr int IDC_PR_DELETE = 1041;      // "削除": the selected point
inline constexpr int IDC_PR_DELETE_ALL = 1038;  // "全削除"
inline constexpr int IDC_PR_DIV_V = 1178;
inline constexpr int IDC_PR_DIV_H = 1179;
inline constexpr int IDC_PR_HEIGHT_FROM = 1181;
inline constexpr int IDC_PR_HEIGHT_TO = 1188;
inline constexpr int IDC_PR_TIME_STEP = 1180;
inline constexpr int IDC_PR_TARGET_TIME = 1183;
inline constexpr int IDC_PR_TEMPERATURE = 1137;
inline constexpr int IDC_PR_HUMIDITY = 1139;
inline constexpr int IDC_PR_EFFECTIVE_DISTANCE = 1185;
inline constexpr int IDC_PR_DETAILED = 1186;  // check box
inline constexpr int IDC_PR_OBSTACLE_RECT = 1190;
inline constexpr int IDC_PR_GROUND_RECT = 1189;
inline constexpr int IDC_PR_TOUCH_DISTANCE = 1187;
inline constexpr int IDC_PR_START = 1025;  // "予測計算開始..."

// Road editor (326).
inline constexpr int IDC_RD_VERTICAL_OFFSET = 1075;
inline constexpr int IDC_RD_HORIZONTAL_OFFSET = 1072;
inline constexpr int IDC_RD_WIDTH = 1118;
inline constexpr int IDC_RD_PAVEMENT = 1119;   // drop-down list
inline constexpr int IDC_RD_ROAD_KIND = 1120;  // drop-down list
inline constexpr int IDC_RD_YEARS = 1121;
inline constexpr int IDC_RD_LANES = 1122;           // "車線..."
inline constexpr int IDC_RD_TUNNELS = 1123;         // "トンネル..."
inline constexpr int IDC_RD_ELEVATED_ROADS = 1125;  // "高架道路..."
inline constexpr int IDC_RD_CANAL_ROADS = 1127;     // "半地下構造..."

// Lane editor (328); the range and the breakdown range are the
// shared IDC_RANGE_START, IDC_RANGE_END, IDC_OUTPUT_FROM and IDC_OUTPUT_TO.
inline constexpr int IDC_LN_OFFSET = 1105;
inline constexpr int IDC_LN_FORWARD = 1124;  // radio "順方向", index 0
inline constexpr int IDC_LN_REVERSE = 1126;  // radio "逆方向", index 1
// The volumes' edits and the breakdown's check boxes, in EVehicleClass order.
inline constexpr int IDC_LN_VOLUMES[5] = {1128, 1129, 1130, 1131, 1107};
inline constexpr int IDC_LN_OUTPUT_CLASSES[5] = {1106, 1108, 1109, 1110, 1111};
inline constexpr int IDC_LN_SPEED = 1132;
inline constexpr int IDC_LN_SECTIONS = 1133;  // "走行状態区間..."
inline constexpr int IDC_LN_OUTPUT_COUNT = 1027;

// Running-section editor (330); the range is IDC_RANGE_START and
// IDC_RANGE_END, the stop line IDC_STOP_LINE.
inline constexpr int IDC_RS_RUNNING_STATE = 1065;  // drop-down list of the ERunningState names
inline constexpr int IDC_RS_TRAFFIC_TYPE = 1068;   // drop-down list of the ETrafficType names
inline constexpr int IDC_RS_SPEED = 1132;          // start speed
inline constexpr int IDC_RS_END_SPEED = 1044;
inline constexpr int IDC_RS_STOP_TIME = 1134;
inline constexpr int IDC_RS_CYCLE_VOLUME = 1135;
inline constexpr int IDC_RS_CYCLE_VOLUME_LABEL = 1097;
inline constexpr int IDC_RS_RED_TIME = 1136;
inline constexpr int IDC_RS_RED_TIME_LABEL = 1100;
inline constexpr int IDC_RS_CYCLE_TIME = 1137;
inline constexpr int IDC_RS_CYCLE_TIME_LABEL = 1102;
inline constexpr int IDC_RS_STOP_LINE_LABEL = 1104;
inline constexpr int IDC_RS_GRADIENT = 1140;  // check box "適用する"
// Tunnel editor (334); the range is IDC_RANGE_START and IDC_RANGE_END, the
// lining table IDC_LIST with "追加" IDC_ADD, "変更" IDC_CHANGE and "全削除"
// IDC_DELETE. Semi-underground editor (335), its range likewise.
inline constexpr int IDC_TL_RECTANGULAR = 1141;   // radio "矩形", index 0
inline constexpr int IDC_TL_SEMICIRCULAR = 1142;  // radio "半円形", index 1
inline constexpr int IDC_TL_PORTAL_HEIGHT = 1066;
inline constexpr int IDC_TL_START_SOUND = 1143;  // drop-down list
inline constexpr int IDC_TL_END_SOUND = 1144;    // drop-down list
inline constexpr int IDC_TL_DISTANCE = 1061;     // of a lining entry from the portal
inline constexpr int IDC_TL_FINISH = 1088;       // drop-down list: the lining entry's finish
inline constexpr int IDC_CR_DEPTH = 1066;
inline constexpr int IDC_CR_OPENING = 1145;
inline constexpr int IDC_CR_OVERHANG = 1146;
inline constexpr int IDC_CR_LOUVER = 1148;      // ΔLlouver
inline constexpr int IDC_CR_ABSORPTION = 1034;  // "吸音率..."

// Elevated-road editor (338); the range is IDC_RANGE_START and IDC_RANGE_END.
// The underside's diffraction lists, each in the order left, right, start
// side, end side.
inline constexpr int IDC_EB_LOWER_DIFFRACTION[4] = {1151, 1152, 1153, 1154};
inline constexpr int IDC_EB_UPPER_DIFFRACTION[4] = {1155, 1156, 1157, 1158};
inline constexpr int IDC_EB_SPECULAR = 1149;       // radio "鏡面反射", index 0
inline constexpr int IDC_EB_SCATTERED = 1150;      // radio "散乱反射", index 1
inline constexpr int IDC_EB_ABSORPTION = 1034;     // "吸音率..."
inline constexpr int IDC_EB_VIRTUAL_LANES = 1190;  // "高架構造物音の仮想車線..."
inline constexpr int IDC_EB_BRIDGE_KIND = 1065;    // drop-down list
inline constexpr int IDC_EB_GIRDER_HEIGHT = 1049;
inline constexpr int IDC_EB_ALL_CANCEL = 1022;     // "All Cancel" of this editor

// Virtual-lane editor (337) of an elevated road's structure sound; the
// breakdown range is IDC_OUTPUT_FROM and IDC_OUTPUT_TO.
inline constexpr int IDC_EBLN_OFFSET = 1105;
inline constexpr int IDC_EBLN_LARGE_VOLUME = 1147;
inline constexpr int IDC_EBLN_SPEED = 1132;
inline constexpr int IDC_EBLN_OUTPUT = 1189;  // check box "計算内訳を出力する"
inline constexpr int IDC_EBLN_OUTPUT_COUNT = 1027;

// Progress dialog (341).
inline constexpr int IDC_JOB_STATUS = 1182;  // the job's state: "処理中", "1 / 2 処理中", "キャンセル", ...
inline constexpr int IDC_JOB_DETAIL = 1184;  // the start, or the job's error text

// The other controls that the view writes picks into (the same id carries
// the same meaning in every dialog that has it).
inline constexpr int IDC_POINT_X = 1014;      // a vertex's or a prediction point's X
inline constexpr int IDC_POINT_Y = 1030;      // its Y
inline constexpr int IDC_LINE_X1 = 1018;      // vertical grid's base line: start X
inline constexpr int IDC_LINE_Y1 = 1032;      //   start Y
inline constexpr int IDC_LINE_X2 = 1021;      //   end X
inline constexpr int IDC_LINE_Y2 = 1035;      //   end Y
inline constexpr int IDC_RANGE_START = 1024;  // station where a lane, section or structure starts
inline constexpr int IDC_RANGE_END = 1040;    // station where it ends
inline constexpr int IDC_OUTPUT_FROM = 1112;  // start of the breakdown output range
inline constexpr int IDC_OUTPUT_TO = 1114;    // end of the breakdown output range
inline constexpr int IDC_STOP_LINE = 1138;    // station of a signal's stop line

// Wall editor (316); the range is IDC_RANGE_START and IDC_RANGE_END. Its
// right-face diffraction lists 1112 and 1114 are not the breakdown range
// of the lane editors: the view writes those only in the lane modes.
inline constexpr int IDC_WL_KIND = 1065;  // drop-down list of the nine kinds
inline constexpr int IDC_WL_HORIZONTAL_OFFSET = 1072;
inline constexpr int IDC_WL_VERTICAL_OFFSET = 1075;
inline constexpr int IDC_WL_HEIGHT = 1096;
inline constexpr int IDC_WL_LEFT_DISTANCE = 1074;
inline constexpr int IDC_WL_LEFT_DISTANCE_LABEL = 1070;
inline constexpr int IDC_WL_TOP_OFFSET = 1092;
inline constexpr int IDC_WL_RIGHT_HEIGHT = 1099;
inline constexpr int IDC_WL_RIGHT_HEIGHT_LABEL = 1077;
inline constexpr int IDC_WL_RIGHT_DISTANCE = 1076;
inline constexpr int IDC_WL_RIGHT_DISTANCE_LABEL = 1084;
inline constexpr int IDC_WL_MIDDLE_HEIGHT = 1101;
inline constexpr int IDC_WL_MIDDLE_HEIGHT_LABEL = 1086;
inline constexpr int IDC_WL_SLOPE_LEFT = 1020;   // radio "左側", index 0
inline constexpr int IDC_WL_SLOPE_RIGHT = 1023;  // radio "右側", index 1
inline constexpr int IDC_WL_SLOPE_SIDE_GROUP = 1043;
inline constexpr int IDC_WL_SLOPE_KIND_GROUP = 1046;
inline constexpr int IDC_WL_SLOPE_KIND = 1050;  // drop-down list of the ground kinds
inline constexpr int IDC_WL_SLOPE_GROUP = 1087;
// The "無"/"有" lists of the upper, lower, start-side and end-side edges.
inline constexpr int IDC_WL_LEFT_DIFFRACTION[4] = {1078, 1080, 1079, 1082};
inline constexpr int IDC_WL_RIGHT_DIFFRACTION[4] = {1110, 1112, 1114, 1116};
inline constexpr int IDC_WL_LEFT_REFL_DIFFRACTION[4] = {1081, 1083, 1085, 1088};
inline constexpr int IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[4] = {1063, 1066, 1068, 1073};
inline constexpr int IDC_WL_RIGHT_REFL_DIFFRACTION[4] = {1090, 1103, 1105, 1107};
inline constexpr int IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[4] = {1089, 1091, 1104, 1106};
inline constexpr int IDC_WL_LEFT_REFLECTS = 1053;   // check box "反射面とする"
inline constexpr int IDC_WL_LEFT_SPECULAR = 1031;   // radio "鏡面", index 0
inline constexpr int IDC_WL_LEFT_SCATTERED = 1033;  // radio "散乱", index 1
inline constexpr int IDC_WL_RIGHT_REFLECTS = 1055;
inline constexpr int IDC_WL_RIGHT_SPECULAR = 1037;
inline constexpr int IDC_WL_RIGHT_SCATTERED = 1039;
inline constexpr int IDC_WL_EDGE_CORRECTION = 1026;  // Cdif,emb
inline constexpr int IDC_WL_EDGE_CORRECTION_GROUP = 1093;
// The band buttons.
inline constexpr int IDC_WL_TRANSMISSION_LOSS = 1123;  // "TL..."
inline constexpr int IDC_WL_LEFT_ABSORPTION = 1028;
inline constexpr int IDC_WL_RIGHT_ABSORPTION = 1029;
inline constexpr int IDC_WL_TOP_ABSORPTION = 1054;
inline constexpr int IDC_WL_BOTTOM_ABSORPTION = 1056;
inline constexpr int IDC_WL_START_ABSORPTION = 1058;
inline constexpr int IDC_WL_END_ABSORPTION = 1060;
