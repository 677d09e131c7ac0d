#include "platform/qt/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

void PrepareQtApplication() {
  // The application object set every category from the environment; numbers
  // are read and written with a decimal point whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");

  QFont::insertSubstitution(QString::fromUtf8(kDialogFontFamily), QString::fromUtf8(kSubstituteFontFamily));
  QFont font(QString::fromUtf8(kDialogFontFamily), 9);
  QApplication::setFont(font);

  // Qt's own texts (file dialogs, context menus) in Japanese when installed.
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
}
