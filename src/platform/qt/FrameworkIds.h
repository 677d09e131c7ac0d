#pragma once
// Command ids, dialog results and string ids of the framework, with the
// numbers the framework gives them.

// Dialog results and the ids of the OK and Cancel buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// File commands.
inline constexpr int ID_FILE_NEW = 0xE100;      // 57600
inline constexpr int ID_FILE_OPEN = 0xE101;     // 57601
inline constexpr int ID_FILE_CLOSE = 0xE102;    // 57602
inline constexpr int ID_FILE_SAVE = 0xE103;     // 57603
inline constexpr int ID_FILE_SAVE_AS = 0xE104;  // 57604
// The recent-file entries, one id per entry.
inline constexpr int ID_FILE_MRU_FILE1 = 0xE110;  // 57616
inline constexpr int kMaxRecentFiles = 16;

// Window commands.
inline constexpr int ID_WINDOW_NEW = 0xE130;        // 57648
inline constexpr int ID_WINDOW_ARRANGE = 0xE131;    // 57649
inline constexpr int ID_WINDOW_CASCADE = 0xE132;    // 57650
inline constexpr int ID_WINDOW_TILE_HORZ = 0xE133;  // 57651

// Application commands.
inline constexpr int ID_APP_ABOUT = 0xE140;  // 57664
inline constexpr int ID_APP_EXIT = 0xE141;   // 57665

// Control bars.
inline constexpr int ID_VIEW_TOOLBAR = 0xE800;     // 59392
inline constexpr int ID_VIEW_STATUS_BAR = 0xE801;  // 59393

// The status bar's idle message.
inline constexpr int AFX_IDS_IDLEMESSAGE = 0xE001;
