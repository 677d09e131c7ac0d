#pragma once
// The message of a failed input check in an editing dialog.

#include "platform/core/Text.h"

class DialogBase;

// Shows the text in a message box captioned "入力チェック" with the OK
// button and the information icon, then moves the focus to the control
// (its text selected) unless focusId is 0.
void ShowInputCheckMessage(DialogBase& dialog, const CString& text, int focusId);
