#pragma once
// The dialogs of the edit modes, registered with the application's table.

class CEditDialogTable;

void RegisterEditDialogs(CEditDialogTable& table);
