#pragma once
// Helpers of the view tests: a new document's window with a client of a
// given size, pixels of the layers as COLORREF values, the mouse as Qt
// delivers it, and a stand-in for the open dialog that carries the controls
// picks are written into.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "GuiTestSupport.h"
#include "app/KerodinDoc.h"
#include "app/KerodinView.h"
#include "platform/qt/DialogBase.h"

// A plain image of one colour in the file, in the format ("BMP", "JPG").
std::filesystem::path MakeImage(const std::filesystem::path& path, int w, int h, QColor color, const char* format);

// Makes the view's client area w x h pixels (by sizing its frame).
void SetClientSize(CKerodinView* view, int w, int h);

// New with the background prompt answered (cancelled when no path), the
// client made 500 x 300. The session must have started.
CKerodinView* NewView(AppSession& s, std::optional<CString> background = std::nullopt);

// The pixel as a COLORREF (0x00BBGGRR).
COLORREF PixelAt(const QImage& image, int x, int y);
inline COLORREF PixelAt(const QImage& image, CPoint p) { return PixelAt(image, p.x, p.y); }
// The pixel inverted.
inline COLORREF Inverted(COLORREF c) { return c ^ 0xFFFFFFu; }

// Mouse events as Qt sends them to the view.
void MousePress(CKerodinView* view, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {});
void MouseMove(CKerodinView* view, QPoint at, Qt::MouseButtons held = {}, Qt::KeyboardModifiers keys = {});
void MouseRelease(CKerodinView* view, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {});
void Click(CKerodinView* view, Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers keys = {});
void Drag(CKerodinView* view, Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {});

// While it lives, every popup menu that opens is closed at once; it keeps
// the title of the last one.
class PopupCloser {
 public:
  PopupCloser();
  ~PopupCloser();
  int m_nSeen = 0;
  QString m_strLastTitle;

 private:
  QTimer* m_pPoll;
};

// A modeless dialog with an edit for every control the view writes and the
// buttons it presses, which count their clicks.
class StandInDialog : public DialogBase {
 public:
  StandInDialog();
  // Clicks per button; shared, so that a test can count after the dialog
  // has gone.
  std::shared_ptr<std::map<int, int>> m_clicks = std::make_shared<std::map<int, int>>();
  // The texts of the edits that are not empty.
  std::map<int, QString> Written() const;
  static const std::vector<int>& EditIds();
  static const std::vector<int>& ButtonIds();
};

// Opens the stand-in as the document's dialog in the mode.
StandInDialog* OpenStandIn(CKerodinDoc* doc, EEditMode mode);

// A scene with one item of every kind, laid out apart on the default
// 500 x 300 view (5 pixels a metre, world y up from the image's bottom).
CRoadTrafficNoise MakeViewScene();
