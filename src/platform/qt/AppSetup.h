#pragma once
// What the program and its tests do once the Qt application object exists:
// numbers back to the C locale (Qt's application object took the
// environment's locale), the Japanese dialog font replaced by one the
// system has, and Qt's own texts in Japanese.

void PrepareQtApplication();

// The family the dialogs ask for and the one that stands in for it.
inline constexpr const char* kDialogFontFamily = "ＭＳ Ｐゴシック";
inline constexpr const char* kSubstituteFontFamily = "Noto Sans CJK JP";
