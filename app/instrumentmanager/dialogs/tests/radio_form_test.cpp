// SPDX-License-Identifier: GPL-3.0-or-later
// The choice window: OK only after a pick, -1 for Cancel or a close, the size from the captions
// with a fixed height, the options stacked 8 and then 4 pixels apart; the Boolean words.

#include "instrumentmanager/dialogs/radio_form.h"

#include "instrumentmanager/dialogs/boolean_text.h"
#include "instrumentmanager/dialogs/tests/answering_dialog_presenter.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

TEST(ChooseOption, OKIsEnabledOnlyAfterAPickAndCancelOrCloseGiveMinusOne) {
  struct Case {
    const char* what;
    int pick;  // -1: none
    bool ok;   // else Cancel, or a close when close is set
    bool close;
    int32_t result;
  };
  // In the last row the click on the disabled OK has no effect, so the result is -1 as for Cancel.
  const Case cases[] = {{"pick and OK", 1, true, false, 1},
                        {"pick and cancel", 0, false, false, -1},
                        {"pick and close", 0, false, true, -1},
                        {"no pick, OK refused", -1, true, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAnsweringPresenterScope presenter;
    // Starts as the opposite of what is expected, so a script that never ran fails the check
    // below.
    bool okBeforePick = true, okAfterPick = false;
    QString title;
    presenter->Script = [&](QDialog& dialog) {
      // A cast to a reference throws std::bad_cast should another dialog be presented.
      auto& form = dynamic_cast<TRadioForm&>(dialog);
      form.show();
      title = form.windowTitle();
      okBeforePick = form.btOK->isEnabled();
      if (c.pick >= 0) form.Option(c.pick)->click();
      okAfterPick = form.btOK->isEnabled();
      if (c.ok)
        form.btOK->click();
      else if (c.close)
        form.close();
      else
        form.btCancel->click();
    };
    // The result is the index of the picked option: picking 1 chooses "Client" and returns 1.
    EXPECT_EQ(ChooseOption({"Access point", "Client"}, "Mode"), c.result);
    EXPECT_EQ(title, "Mode");
    EXPECT_FALSE(okBeforePick);
    EXPECT_EQ(okAfterPick, c.pick >= 0);
  }
}

TEST(RadioForm, TheWindowFitsTheWidestCaptionAndKeepsItsHeight) {
  // The wide caption comes second, so a width taken from the first option alone would fail.
  TRadioForm form({"ab", QString(40, u'W')});
  form.show();
  QApplication::processEvents();
  const QFontMetrics metrics = form.Option(1)->fontMetrics();
  const int widest = std::max(metrics.horizontalAdvance("ab"), metrics.horizontalAdvance(QString(40, u'W')));
  EXPECT_EQ(form.width(), widest + 40);
  EXPECT_EQ(form.minimumWidth(), form.width());
  EXPECT_EQ(form.minimumHeight(), form.height());
  EXPECT_EQ(form.maximumHeight(), form.height());
  // Only the height is fixed; the width may still grow beyond its minimum.
  EXPECT_GT(form.maximumWidth(), form.width());
  EXPECT_EQ(form.Option(0)->y(), 8);
  // QRect::bottom() is the last row inside, hence the + 1. An option at 8 with a height of 20 has
  // its bottom at 27, and the next starts at 32.
  EXPECT_EQ(form.Option(1)->y(), form.Option(0)->geometry().bottom() + 1 + 4);
  EXPECT_EQ(form.height(), form.Option(1)->geometry().bottom() + 1 + 43);
  // The buttons keep 2 pixels each side of the middle: in a window 200 wide, OK ends at 98 and
  // Cancel starts at 102.
  EXPECT_EQ(form.btOK->x(), form.width() / 2 - form.btOK->width() - 2);
  EXPECT_EQ(form.btCancel->x(), form.width() / 2 + 2);
}

TEST(BooleanText, GivesTheTwoWords) {
  EXPECT_EQ(BooleanText(true), "Yes");
  EXPECT_EQ(BooleanText(false), "No");
}

}  // namespace
