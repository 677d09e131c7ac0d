/*
 * Fixed tables that the main frame reads while it builds itself: for each command, a prompt
 * holding two texts split at a newline, and the order of the toolbar's buttons. Each table is a
 * function-local static, built on the first call and returned by reference.
 */
#include "app/Resources.h"

#include "app/CommandIds.h"
#include "platform/qt/FrameworkIds.h"

const std::vector<CommandPrompt>& GetCommandPrompts() {
  static const std::vector<CommandPrompt> prompts = {
      {ID_CHANGE_BACKGROUND, "背景画像変更\n背景"},
      {ID_EDIT_GROUND_LINES, "地表線情報編集\n地表線"},
      {ID_EDIT_BUILDINGS, "建物情報編集\n建物"},
      {ID_EDIT_SIZE, "サイズ変更\nサイズ"},
      {ID_EDIT_PREDICTION, "予測点編集＆計算処理\n予測"},
      {ID_FILE_NEW, "新規にファイルを作成\n新規作成"},
      {ID_FILE_OPEN, "既存のファイルを開く\n開く"},
      {ID_FILE_CLOSE, "作業中のファイルを閉じる\n閉じる"},
      {ID_FILE_SAVE, "作業中のファイルを上書きして保存\n上書き保存"},
      {ID_FILE_SAVE_AS, "作業中のファイルを新しい名前で保存\n名前を付けて保存"},
      {ID_APP_ABOUT, "プログラムの情報とバージョンを表示\nバージョン情報"},
      {ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示\n終了"},
      {ID_WINDOW_NEW, "作業中のウィンドウを複写して表示\n新しいウィンドウを開く"},
      {ID_WINDOW_ARRANGE, "最小化したウィンドウを下に整列\nアイコンの整列"},
      {ID_WINDOW_CASCADE, "ウィンドウを重ねて表示\n重ねて表示"},
      {ID_WINDOW_TILE_HORZ, "ウィンドウを並べて表示\n並べて表示"},
      {ID_VIEW_TOOLBAR, "ツール バーの表示/非表示\nツール バーの表示切り替え"},
      {ID_VIEW_STATUS_BAR, "ステータス バーの表示/非表示\nステータス バーの表示切り替え"},
  };
  return prompts;
}

// The button order of the toolbar; each 0 becomes a separator in LoadFrame rather than a command.
const std::vector<int>& GetToolBarCommands() {
  static const std::vector<int> commands = {
      ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_GROUND_LINES, ID_EDIT_BUILDINGS, 0, ID_EDIT_PREDICTION, 0,
      ID_EDIT_SIZE, ID_CHANGE_BACKGROUND, 0, ID_APP_ABOUT};
  return commands;
}
