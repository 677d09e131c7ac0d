#pragma once
// The About box (dialog 100): the program's icon, name, version and purpose,
// and the button that opens the manual.

#include <memory>

#include "platform/qt/DialogBase.h"

class CMain;
namespace Ui {
class AboutDlg;
}

class CAboutDlg : public DialogBase {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  // The application's data record: the manual lies in its program folder.
  const CMain* m_pMain = nullptr;

  // Button 1187: disables itself and hands "Kerodin.pdf" of the program
  // folder to the desktop; what the desktop does is not looked at.
  void OnManualPdf();

 private:
  std::unique_ptr<Ui::AboutDlg> m_ui;
};
