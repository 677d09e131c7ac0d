#pragma once
// The message of a failed input check in an editing dialog.

#include "editing/RangeChecks.h"
#include "platform/core/Text.h"

class DialogBase;

// Shows the text in a message box captioned "入力チェック" with the OK
// button and the information icon, then moves the focus to the control
// (its text selected) unless focusId is 0.
void ShowInputCheckMessage(DialogBase& dialog, const CString& text, int focusId);

// A check's result shown as above: true when it passed; on a failure its
// message, the focus on its control, and false.
//   if (!PassesInputCheck(*this, CheckOffsetInRoad(m_dOffset, width, 1105))) return false;
bool PassesInputCheck(DialogBase& dialog, const CInputCheckResult& result);
