/*
 * Exercises the settings page base class through a small page with one number. Load and Reset end
 * in DoLoad, which fills the edit; its textChanged signal runs UpdateState, and that works out the
 * valid and modified states and raises the can-apply one. Apply, Save and the state changes are
 * reported through callbacks, which the fixture logs in order. A page needs an ini, its own or one
 * passed in, before it can load.
 */
#include "coregui/uibase/settings_frame.h"

#include "core/resources/mem_ini_file.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A page with one setting, a frame rate (section "Pace", key "Rate", default 30). The running
// application's value is runningRate; backupRate is the value in force when the page was
// loaded or last applied, which Cancel restores.
class TPacePage : public TSettingsFrame {
 public:
  TPacePage() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    rate = new QLineEdit(content);
    layout->addWidget(rate);
    // Larger than the 200 x 200 page of the wheel test, so both scroll bars have a range.
    content->setMinimumSize(600, 900);
    setWidget(content);
    QObject::connect(rate, &QLineEdit::textChanged, this, [this] { UpdateState(); });
  }
  void Apply() override {
    // The backup moves along with the running value, so a later Cancel returns to the applied
    // rate.
    runningRate = backupRate = rate->text().toInt();
    TSettingsFrame::Apply();
  }
  void Cancel() override { runningRate = backupRate; }
  void SetModified(bool value) override {
    TSettingsFrame::SetModified(value);
    // Only raises the flag: a return to the unmodified state doesn't clear it here.
    if (value) SetCanApply(true);
  }

  QLineEdit* rate;
  int runningRate = 30;
  int backupRate = 30;
  QStringList events;

 protected:
  void DoLoad(TMemIniFile& ini) override {
    const int loaded = ini.ReadInteger("Pace", "Rate", 30);
    // Reset loads the defaults through here too, and then the backup must keep the rate in force.
    // It is set before the text because setText runs UpdateState, which compares with it.
    if (!IsResetting()) backupRate = loaded;
    rate->setText(QString::number(loaded));
  }
  void DoSave(TMemIniFile& ini) override { ini.WriteInteger("Pace", "Rate", rate->text().toInt()); }
  void UpdateState() override {
    bool ok = false;
    const int shown = rate->text().toInt(&ok);
    SetValid(ok && shown > 0);
    // toInt gives 0 for unreadable text, so the first two tests count invalid input as modified
    // whatever the backup is.
    SetModified(!ok || shown <= 0 || shown != backupRate);
  }
};

class SettingsFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.WriteInteger("Pace", "Rate", 60);
    page.SetIniFile(&ini);
    const auto log = [this](const char* what) {
      return [this, what](TSettingsFrame* sender) {
        EXPECT_EQ(sender, &page);
        page.events << QString::fromLatin1(what);
      };
    };
    page.OnApply = log("apply");
    page.OnSave = log("save");
    page.OnModifiedChanged = log("modified");
    page.OnValidChanged = log("valid");
    page.OnCanApplyChanged = log("can apply");
  }
  // Declared before the page, so it is destroyed after the page that refers to it.
  TMemIniFile ini{QString()};
  TPacePage page;
};

TEST_F(SettingsFrame, StartsUnmodifiedValidAndWithNothingToApply) {
  EXPECT_FALSE(page.Modified());
  EXPECT_TRUE(page.Valid());
  EXPECT_FALSE(page.CanApply());
}

TEST_F(SettingsFrame, LoadReadsTheOwnIniAndIsNotModified) {
  page.Load();
  EXPECT_EQ(page.rate->text(), "60");
  EXPECT_EQ(page.backupRate, 60);
  EXPECT_FALSE(page.Modified());
  EXPECT_TRUE(page.events.isEmpty()) << page.events.join(',').toStdString();

  TMemIniFile other{QString()};
  other.WriteInteger("Pace", "Rate", 15);
  page.Load(&other);
  EXPECT_EQ(page.rate->text(), "15");
}

TEST_F(SettingsFrame, ApplyPutsTheValueInForceAndCancelRestoresWhatWasInForce) {
  page.Load();
  // Load fills the edit and the backup but not the running value.
  page.runningRate = 60;
  page.rate->setText("100");
  EXPECT_TRUE(page.Modified());
  EXPECT_TRUE(page.CanApply());
  page.Apply();
  EXPECT_EQ(page.runningRate, 100);
  EXPECT_FALSE(page.CanApply());
  // The edit raises modified, then can apply; Apply reports itself and then withdraws can apply.
  // No valid event comes, since 100 is as valid as 60.
  EXPECT_EQ(page.events, QStringList({"modified", "can apply", "apply", "can apply"}));

  page.rate->setText("5");
  page.Cancel();
  EXPECT_EQ(page.runningRate, 100) << "the applied value, not the loaded one, was in force";
}

TEST_F(SettingsFrame, SaveWritesTheIniAndFiresOnSave) {
  page.Load();
  page.rate->setText("45");
  TMemIniFile target{QString()};
  page.Save(&target);
  EXPECT_EQ(target.ReadInteger("Pace", "Rate", 0), 45);
  EXPECT_EQ(ini.ReadInteger("Pace", "Rate", 0), 60);
  page.Save();
  EXPECT_EQ(ini.ReadInteger("Pace", "Rate", 0), 45);
  EXPECT_EQ(page.events.count("save"), 2);
}

TEST_F(SettingsFrame, ResetShowsTheDefaultsAndReportsModifiedAgainstTheLastLoad) {
  struct Case {
    int stored;
    bool modifiedAfterReset;
  };
  // Reset shows 30 in both cases: against a stored 60 that is a change, against a stored 30 it
  // isn't.
  for (const Case c : {Case{60, true}, Case{30, false}}) {
    ini.WriteInteger("Pace", "Rate", c.stored);
    page.Load();
    page.Reset();
    EXPECT_EQ(page.rate->text(), "30");
    EXPECT_EQ(page.backupRate, c.stored) << "loading the defaults keeps the backup";
    EXPECT_EQ(page.Modified(), c.modifiedAfterReset) << c.stored;
    EXPECT_TRUE(page.Valid());
  }
}

TEST_F(SettingsFrame, InvalidInputIsReportedAsModifiedAndInvalid) {
  page.Load();
  for (const char* text : {"0", "abc", ""}) {
    page.rate->setText(text);
    EXPECT_FALSE(page.Valid()) << text;
    EXPECT_TRUE(page.Modified()) << text;
  }
  page.rate->setText("60");
  EXPECT_TRUE(page.Valid());
  EXPECT_FALSE(page.Modified());
}

TEST_F(SettingsFrame, WithoutAnIniLoadRaises) {
  TPacePage orphan;
  EXPECT_ANY_THROW(orphan.Load());
}

TEST_F(SettingsFrame, TheWheelScrollsTheShownBarByTheSystemLines) {
  page.resize(200, 200);
  page.show();
  // The page has to be laid out before its bars have a range to scroll.
  QApplication::processEvents();
  // A delta of 120 is one wheel notch; a negative one scrolls down, or to the right with Shift
  // held.
  const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(10, 10), page.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page.viewport(), &event);
    return event.isAccepted();
  };
  QScrollBar* vertical = page.verticalScrollBar();
  QScrollBar* horizontal = page.horizontalScrollBar();
  const int lines = QApplication::wheelScrollLines();
  EXPECT_TRUE(wheel(-120, Qt::NoModifier));
  EXPECT_EQ(vertical->value(), lines * vertical->singleStep());
  EXPECT_TRUE(wheel(120, Qt::NoModifier));
  EXPECT_EQ(vertical->value(), 0);
  EXPECT_TRUE(wheel(-120, Qt::ShiftModifier));
  EXPECT_EQ(horizontal->value(), lines * horizontal->singleStep());
  EXPECT_EQ(vertical->value(), 0);

  page.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(wheel(-120, Qt::ShiftModifier)) << "a hidden bar leaves the wheel to others";
}

}  // namespace
