#pragma once
// The program's command ids, resource ids and window messages.

// Resources.
inline constexpr int IDS_OLE_INIT_FAILED = 100;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDR_MAINFRAME = 128;  // menu without a document, toolbar, accelerators, title
inline constexpr int IDR_KERODIN_TYPE = 130;  // document template, menu with a document

// Commands of the view and the document.
inline constexpr int ID_CHANGE_BACKGROUND = 32771;  // "背景画像変更..."
inline constexpr int ID_EDIT_GROUND_LINES = 32772;  // "地表線情報..."
inline constexpr int ID_EDIT_BUILDINGS = 32773;     // "建物群情報..."
inline constexpr int ID_EDIT_SIZE = 32774;          // "サイズ変更..."
inline constexpr int ID_EDIT_PREDICTION = 32775;    // "予測..."

// Messages between a job, the progress dialog, the document and its view.
inline constexpr int WM_JOB_STATUS = 0x1301;
inline constexpr int WM_NEXT_STEP = 0x1302;
