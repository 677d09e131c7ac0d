// The test program of the user interface: one Qt application object for all
// tests, without a screen unless one is asked for.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "platform/qt/AppSetup.h"

namespace {

// The offscreen platform's notes about window hints say nothing about the
// program; everything else Qt reports goes through.
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints"))) return;
  // Nor its notes about what it cannot do (raising windows, grabbing the
  // keyboard for a popup menu).
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  qt_message_output(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QByteArray runtime = QDir::tempPath().toUtf8() + "/kerodin-gui-tests-runtime";
    QDir().mkpath(QString::fromUtf8(runtime));
    QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
  }
  qInstallMessageHandler(FilterMessages);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  PrepareQtApplication();
  // The tests end each application object themselves.
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
