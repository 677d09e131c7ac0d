#pragma once
// Texts of the program's resources: the string table, the document
// template, the menus, the toolbar and the command prompts.

#include <vector>

#include "platform/core/Text.h"

// String 100: OLE could not be initialised (kept for the string table; the
// program has no OLE to start).
inline constexpr const char* kOleInitFailedText =
    "OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。";
// String 128: the main frame's title.
inline constexpr const char* kMainFrameTitle = "Kerodin";
// String 130: the document template.
inline constexpr const char* kDocTemplateString =
    "\nKerodin\nKerodin\nKerodin Files (*.krd)\n.krd\nKerodin.Document\nKerodin.Document";

// The settings store's key and the workspace record's name.
inline constexpr const char* kRegistryKey = "Morvane.";
inline constexpr const char* kWorkspaceRecordName = "Kerodin.dat";
inline constexpr const char* kManualName = "Kerodin.pdf";

// One command of a menu or the toolbar: id 0 is a separator.
struct CommandPrompt {
  int id;
  const char* prompt;  // status text, "\n", tooltip
};

// The prompts of every command the menus and the toolbar show.
const std::vector<CommandPrompt>& GetCommandPrompts();
// The toolbar's commands in order; 0 for a separator.
const std::vector<int>& GetToolBarCommands();
