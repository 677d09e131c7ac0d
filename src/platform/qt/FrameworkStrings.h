#pragma once
#include "platform/core/Text.h"

// The framework's own texts: prompts and messages of the document commands
// and the data exchange, and the captions of message boxes.

// Caption of the framework's message boxes (the application's name).
inline constexpr const char* kAppCaption = "Kerodin";

// Data exchange.
inline constexpr const char* kParseRealMessage = "数字を入力してください。";
inline constexpr const char* kParseIntMessage = "整数を入力してください。";
inline constexpr const char* kRealRangeMessage = "%1 から %2 までの数字を入力してください。";
inline constexpr const char* kIntRangeMessage = "%1 から %2 までの整数を入力してください。";

// Documents. %1 is the document's title or file.
inline constexpr const char* kAskToSaveMessage = "%1 への変更を保存しますか?";
inline constexpr const char* kOpenFailedMessage = "%1 を開けませんでした。\nファイルが見つからないか、読み取れません。";
inline constexpr const char* kOpenDamagedMessage =
    "%1 を開けませんでした。\nファイルが壊れているか、このプログラムのファイルではありません。";
inline constexpr const char* kSaveFailedMessage =
    "%1 に保存できませんでした。\n保存先のフォルダがあり、書き込めることを確かめてください。\n元のファイルは変わっていません。";
inline constexpr const char* kSaveAsTitle = "名前を付けて保存";
inline constexpr const char* kOpenTitle = "開く";
inline constexpr const char* kAllFilesFilter = "すべてのファイル (*.*)|*.*||";

// The status bar's idle message before anything has replaced it.
inline constexpr const char* kIdleMessage = "レディ";

// The text with "%1" and "%2" replaced by the arguments.
CString FrameworkMessage(const char* format, const CString& arg1, const CString& arg2 = {});
