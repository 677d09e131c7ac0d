// The program: the Qt application object, then the application's start-up,
// its event loop and its shut-down.

#include <QApplication>

#include "app/Icons.h"
#include "app/KerodinApp.h"
#include "dialogs/EditDialogs.h"
#include "platform/qt/AppSetup.h"

int main(int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  PrepareQtApplication();
  QApplication::setWindowIcon(MakeAppIcon());
  CKerodinApp app;
  RegisterEditDialogs(app.m_editDialogs);
  if (!app.InitInstance()) {
    app.ExitInstance();
    return 1;
  }
  const int loop = QApplication::exec();
  const int exit = app.ExitInstance();
  return loop != 0 ? loop : exit;
}
