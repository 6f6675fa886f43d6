/*
 * Drives the debug form against a pretend instrument whose registers live in global lists. Faked
 * library requests read and write those registers, so a test can change a cell, press a key or
 * load a file and then look at both the form and the register behind it. Every write is also
 * logged in gSets with the value as it was asked for. The fixture resets the registers and the log
 * before each test, then opens a demo scope whose handle the forms are given.
 */
#include "binding/debug_form.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/own_action_manager.h"

#include "binding/tests/libkorvex_fixture.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/resources/small_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QToolBar>
#include <QTableWidget>
#include <QTimer>

#include <map>

namespace {
// Debug registers of a pretend instrument: name, value, minimum, maximum.
struct TRegister {
  const char* name;
  int64_t value, min, max;
};
std::vector<TRegister> gRegisters;
std::vector<std::pair<uint32_t, int64_t>> gSets;

// A request's input starts with the register index in four bytes.
uint32_t IndexOf(const void* input) {
  uint32_t index;
  std::memcpy(&index, input, 4);
  return index;
}

std::vector<TFakeRequest> DebugRequests() {
  // Builds one handler for each readable field. The register is looked up when the request
  // arrives, so values changed later are seen, and an index past the end is refused.
  auto value = [](int64_t TRegister::*field) {
    return [field](korvex_hw_handle, const void* in, uint32_t, void* out, uint32_t* size) {
      const uint32_t i = IndexOf(in);
      if (i >= gRegisters.size()) return TFakeRequests::Refuse();
      return TFakeRequests::Deliver(gRegisters[i].*field, out, size);
    };
  };
  // Request 13 gives the number of registers, 14 a name, 15 the value, 18 and 19 the limits, and
  // 16 writes a value.
  return {
      {13, [](auto, const void*, uint32_t, void* out,
              uint32_t* size) { return TFakeRequests::Deliver(uint32_t(gRegisters.size()), out, size); }},
      {14,
       [](auto, const void* in, uint32_t, void* out, uint32_t* size) {
         std::strncpy(static_cast<char*>(out), gRegisters[IndexOf(in)].name, *size);
         return true;
       }},
      {15, value(&TRegister::value)},
      {18, value(&TRegister::min)},
      {19, value(&TRegister::max)},
      {16,
       [](auto, const void* in, uint32_t, void* out, uint32_t* size) {
         int64_t v;
         // The new value follows the four byte index directly, so it may not be aligned for an
         // int64_t and is copied out bytewise.
         std::memcpy(&v, static_cast<const char*>(in) + 4, 8);
         TRegister& r = gRegisters[IndexOf(in)];
         // Logged before clamping: 99 for Offset is recorded as 99, while the register takes 5 and
         // the reply carries that 5 back.
         gSets.push_back({IndexOf(in), v});
         r.value = std::clamp(v, r.min, r.max);
         return TFakeRequests::Deliver(r.value, out, size);
       }},
  };
}

class DebugFormTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    gRegisters = {{"Gain", 10, 0, 20}, {"Offset", -3, -5, 5}};
    gSets.clear();
    device_ = lib_.OpenDemoScope(korvex_hw_devicelist_get_demo_device_info()[0].product_id);
  }
  QString Value(TLibKorvexDebugFrm& form, int row) { return form.ValueListEditor->item(row, 1)->text(); }
  void Key(TLibKorvexDebugFrm& form, int row, Qt::Key key) {
    // The keys act on the current row, so the cell is selected first. The event goes straight to
    // the table, which works without showing the form.
    form.ValueListEditor->setCurrentCell(row, 1);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(form.ValueListEditor, &press);
  }
  void WriteValues(const QString& file, const QByteArray& lines) {
    // The section in front checks that loading reads its own section and not simply the first one.
    WriteFile(file, "[Other]\nx=1\n[LibKorvexDebugFormValues]\n" + lines);
  }

  TLibKorvexDemos lib_;
  TFakeRequests fake_{DebugRequests()};
  korvex_hw_handle device_ = 0;
};

TEST_F(DebugFormTest, ShowsOneRowPerValueAndStepsWithinTheLimits) {
  TLibKorvexDebugFrm form;
  EXPECT_EQ(form.ValueListEditor->rowCount(), 0);
  form.SetDeviceHandle(device_);
  ASSERT_EQ(form.ValueListEditor->rowCount(), 2);
  EXPECT_EQ(form.ValueListEditor->item(1, 0)->text(), "Offset");
  EXPECT_EQ(Value(form, 1), "-3");
  EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" (%1)").arg(korvex_hw_device_get_serial_number(device_))));

  Key(form, 0, Qt::Key_PageUp);
  EXPECT_EQ(Value(form, 0), "11");
  Key(form, 0, Qt::Key_Home);
  Key(form, 0, Qt::Key_PageUp);  // at the maximum: the same value is sent again
  EXPECT_EQ(gSets, (std::vector<std::pair<uint32_t, int64_t>>{{0, 11}, {0, 20}, {0, 20}}));
  Key(form, 1, Qt::Key_End);
  // Offset already stands at its minimum of -5. The log holds unclamped values, so -5 instead of
  // -6 shows that the form itself keeps to the limits.
  Key(form, 1, Qt::Key_PageDown);
  EXPECT_EQ(gSets.back(), (std::pair<uint32_t, int64_t>{1, -5}));
  EXPECT_EQ(Value(form, 1), "-5");
  EXPECT_EQ(form.FAcSaveAs->shortcut(), QKeySequence("Ctrl+Shift+S"));
  EXPECT_EQ(form.FAcRefresh->shortcut(), QKeySequence("F5"));
  // The shortcuts go through the manager the window owns; the tool bar shows the shared images.
  auto* actions = form.findChild<TOwnActionManager*>();
  ASSERT_NE(actions, nullptr);
  int refreshed = 0;
  QObject::connect(form.FAcRefresh, &QAction::triggered, [&] { ++refreshed; });
  // IsShortCut does more than look the key up: it also runs the action, which the counter
  // confirms.
  EXPECT_TRUE(actions->IsShortCut(QKeySequence("F5")));
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(form.FAcLoad->icon().isNull());
  EXPECT_TRUE(form.FToolbar->actions().contains(form.AlwaysOnTopAction()));
}

TEST_F(DebugFormTest, ATypedValueGoesToTheInstrumentAndATextIsRefused) {
  TLibKorvexDebugFrm form;
  form.SetDeviceHandle(device_);
  // Changing the cell's text is enough to send the value, with no separate commit.
  form.ValueListEditor->item(0, 1)->setText("15");
  EXPECT_EQ(gRegisters[0].value, 15);
  form.ValueListEditor->item(1, 1)->setText("99");
  EXPECT_EQ(Value(form, 1), "5");  // the value the instrument took

  QString shown;
  TMessageKind shownKind = TMessageKind::Custom;
  SetMessagePresenter([&](TMessageKind kind, const QString& text) { shownKind = kind, shown = text; });
  // The two values typed above are already in the log and would hide whether the refused text was
  // sent.
  gSets.clear();
  form.ValueListEditor->item(0, 1)->setText("12abc");
  SetMessagePresenter({});
  EXPECT_EQ(shown, "'12abc' is not a valid integer value");
  EXPECT_EQ(shownKind, TMessageKind::Error);
  EXPECT_TRUE(gSets.empty());
  // The refused text stays in the cell, so the cell and the register, still 15, differ here.
  EXPECT_EQ(Value(form, 0), "12abc");
}

TEST_F(DebugFormTest, LoadingSendsOnlyChangedValuesInAnyNotation) {
  TLibKorvexDebugFrm form;
  form.SetDeviceHandle(device_);
  // These are the values set in SetUp, so there is nothing to send.
  WriteValues("same.ini", "Gain=10\nOffset=-3\n");
  form.LoadValues("same.ini");
  EXPECT_TRUE(gSets.empty());
  struct Case {
    const char* text;
    int64_t value;
  };
  // Each number differs from the one before, so every load has a change to send. 0x0C and $E are
  // hexadecimal for 12 and 14.
  for (const Case& c : {Case{"0x0C", 12}, Case{"0X0D", 13}, Case{"$E", 14}, Case{"7", 7}}) {
    // The lower case key must still find Gain, and the unreadable Offset must leave its register
    // at -3 without stopping the load.
    WriteValues("values.ini", QByteArray("gain=") + c.text + "\nOffset=not a number\n");
    form.LoadValues("values.ini");
    EXPECT_EQ(gRegisters[0].value, c.value) << c.text;
    EXPECT_EQ(gRegisters[1].value, -3) << c.text;
  }
  // A missing file and a form without a device must both be put up with quietly.
  form.LoadValues("missing.ini");
  TLibKorvexDebugFrm empty;
  empty.LoadValues("values.ini");
  EXPECT_EQ(empty.ValueListEditor->rowCount(), 0);
}

TEST_F(DebugFormTest, SavingReplacesTheWholeFile) {
  TLibKorvexDebugFrm form;
  form.SetDeviceHandle(device_);
  // Neither the Other section nor the Stale key may survive the save.
  WriteValues("saved.ini", "Stale=1\n");
  form.SaveValues("saved.ini");
  const TMemIniFile ini("saved.ini");
  EXPECT_EQ(ini.ReadSections(), QStringList{"LibKorvexDebugFormValues"});
  EXPECT_EQ(ini.ReadSectionValues("LibKorvexDebugFormValues"), (QStringList{"Gain=10", "Offset=-3"}));
  form.FAcSave->trigger();
  EXPECT_TRUE(QFile::exists(form.DefaultFileName()));
}

TEST_F(DebugFormTest, AutoLoadTakesTheDefaultFileWhileTheFormStaysHidden) {
  {
    // The inner block destroys this form, so the check box and the size must have been stored by
    // then for the next form to find them.
    TLibKorvexDebugFrm form;
    EXPECT_FALSE(form.chkAutoLoad->isChecked());
    form.chkAutoLoad->setChecked(true);
    form.resize(333, 222);
  }
  TLibKorvexDebugFrm probe;
  probe.SetDeviceHandle(device_);
  EXPECT_TRUE(probe.chkAutoLoad->isChecked());
  EXPECT_EQ(probe.size(), QSize(333, 222));
  // Written after probe got its device, so it is left to the next form to pick the file up.
  WriteValues(probe.DefaultFileName(), "Offset=4\n");

  TLibKorvexDebugFrm form;
  form.SetDeviceHandle(device_);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(gRegisters[1].value, 4);
  EXPECT_EQ(Value(form, 1), "4");
}
}  // namespace

namespace {
// Picks the file in the file dialog once it is shown.
void AnswerFileDialog(const QString& file) {
  // Must be called before the action is triggered: the dialog blocks the caller, and the queued
  // call then runs inside the dialog's own event loop.
  QTimer::singleShot(0, [file] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir::current().canonicalPath());
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the choice
  });
}

TEST_F(DebugFormTest, LoadAndSaveAsAskForTheFileInTheCurrentFolder) {
  TLibKorvexDebugFrm form;
  form.SetDeviceHandle(device_);
  WriteValues(QDir::current().filePath("picked.ini"), "Gain=3\n");
  AnswerFileDialog(QDir::current().filePath("picked.ini"));
  form.FAcLoad->trigger();
  EXPECT_EQ(gRegisters[0].value, 3);

  // The name has no extension, and the saved file is expected as copy.ini. It holds the 3 loaded
  // just before.
  AnswerFileDialog(QDir::current().filePath("copy"));
  form.FAcSaveAs->trigger();
  EXPECT_EQ(TMemIniFile("copy.ini").ReadString("LibKorvexDebugFormValues", "Gain", ""), "3");
}
}  // namespace
