/*
 * Builds the About box from its form, sets the application icon at 32 by 32 pixels, and connects
 * the manual button to OnManualPdf.
 */
#include "app/AboutDlg.h"

#include "app/ControlIds.h"
#include "app/Icons.h"
#include "app/Resources.h"
#include "docfile/Workspace.h"
#include "platform/qt/WinApp.h"
#include "ui_100-about.h"

CAboutDlg::CAboutDlg(QWidget* parent) : DialogBase(parent), m_ui(std::make_unique<Ui::AboutDlg>()) {
  m_ui->setupUi(this);
  m_ui->icon->setPixmap(MakeAppIcon().pixmap(32, 32));
  BindControls();
  OnButton(IDC_MANUAL_PDF, [this] { OnManualPdf(); });
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::OnManualPdf() {
  GetDlgItem(IDC_MANUAL_PDF)->setEnabled(false);
  // Without m_pMain the folder is empty, so only the manual's bare name is handed to the shell.
  const CString folder = m_pMain != nullptr ? m_pMain->m_strProgramFolder : CString();
  AfxGetApp()->GetShell().OpenWithShell(folder + Utf8ToUtf16(kManualName));
}
