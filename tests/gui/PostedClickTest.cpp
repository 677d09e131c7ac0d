// Clicks posted to a dialog: they run from the event loop after the code
// that posted them, and never reach a dialog that has been taken down or a
// disabled button.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "GuiTestSupport.h"
#include "platform/qt/DialogBase.h"

namespace {

constexpr int kApply = 1010;

class ClickCounter : public DialogBase {
 public:
  int m_nClicks = 0;
  ClickCounter() {
    auto* layout = new QVBoxLayout(this);
    auto* button = new QPushButton(QStringLiteral("適用"), this);
    button->setObjectName(QStringLiteral("ctl_%1").arg(kApply));
    layout->addWidget(button);
    BindControls();
    OnButton(kApply, [this] { ++m_nClicks; });
  }
};

TEST(PostedClick, RunsLaterAndOnlyOnALiveShownDialogWithAnEnabledButton) {
  auto* shown = new ClickCounter;
  shown->CreateModeless();
  shown->PostCommand(kApply);
  EXPECT_EQ(shown->m_nClicks, 0) << "a posted click waits for the event loop";
  Pump();
  EXPECT_EQ(shown->m_nClicks, 1);

  shown->GetDlgItem(kApply)->setEnabled(false);
  shown->PostCommand(kApply);
  Pump();
  EXPECT_EQ(shown->m_nClicks, 1) << "a disabled button is not clicked";
  shown->GetDlgItem(kApply)->setEnabled(true);

  // Taken down with a click pending: the click is dropped, the dialog goes.
  QPointer<ClickCounter> destroyed(shown);
  shown->PostCommand(kApply);
  shown->DestroyWindow();
  EXPECT_TRUE(shown->IsDestroyed());
  EXPECT_FALSE(shown->isVisible());
  EXPECT_EQ(shown->m_nClicks, 1);
  Pump();
  EXPECT_TRUE(destroyed.isNull());

  // Never shown: nothing happens.
  ClickCounter hidden;
  hidden.PostCommand(kApply);
  Pump();
  EXPECT_EQ(hidden.m_nClicks, 0);
}

}  // namespace
