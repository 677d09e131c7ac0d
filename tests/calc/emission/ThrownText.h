#pragma once
// The text with which a calculation refuses its input, for tests that check
// the message.

#include "platform/core/Text.h"

// The text that call throws, or an empty text when it returns.
template <class F>
CString ThrownText(F&& call) {
  try {
    call();
  } catch (const CString& text) {
    return text;
  }
  return {};
}
