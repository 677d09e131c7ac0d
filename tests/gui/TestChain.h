#pragma once
// Test-only lists and editors that stand in for the scene's dialogs, on the
// framework's bases: ground lines, then their roads (the road editor run
// modally by the document, as the real one) and walls, then the roads'
// lanes; four levels in all. Every list shows its items' memos; every
// editor edits the memo of its item, refuses OK on the memo "bad" and notes
// what was pressed.

#include <map>
#include <string>
#include <vector>

#include "app/EditDialogTable.h"

namespace test_chain {

// The child buttons, with the ids the real editors give them. Tunnels and
// running sections have no registered lists: their buttons stay disabled.
inline constexpr int kRoadsButton = 1057;     // ground-line editor
inline constexpr int kWallsButton = 1063;     // ground-line editor
inline constexpr int kLanesButton = 1122;     // road editor
inline constexpr int kTunnelsButton = 1123;   // road editor
inline constexpr int kSectionsButton = 1133;  // lane editor

// What the dialogs of the chain pressed, in order ("wall editor OK",
// "line list Cancel", ...).
std::vector<std::string>& Pressed();
// How many editors were built, by the mode they were built in.
std::map<int, int>& EditorsBuilt();
// Empties both.
void ResetRecords();

// Registers the lists and editors of the ground lines (3 to 5), the walls
// (27 to 29), the roads (6 to 8) and the lanes (9 to 11).
void RegisterTestChain(CEditDialogTable& table);

// Registers memo lists and editors for the running sections of a lane (12
// to 14) and the tunnels (15 to 17), elevated roads (18 to 20) and
// semi-underground roads (24 to 26) of a road, so that the buttons that
// open them are offered.
void RegisterStructureLists(CEditDialogTable& table);

}  // namespace test_chain
