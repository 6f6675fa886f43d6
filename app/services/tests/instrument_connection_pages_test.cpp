// SPDX-License-Identifier: GPL-3.0-or-later
// The USB and network instrument pages: the USB option reaches the hardware library on Apply and
// Cancel, and the location list changes only when the page is saved.

#include "services/settingspages/network_devices_frame.h"
#include "services/settingspages/usb_instruments_frame.h"

#include "binding/network_locations.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/edit_form_chk.h"
#include "coregui/uibase/usage_trace.h"

#include <QAction>
#include <QCheckBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives two settings pages against in-memory INI files. The USB page hands its option to a
// callback on Apply and Cancel, while the network page works on rows of its own and, once loaded,
// carries them into the location list and the INI keys on Save. The network fixture stores three
// locations, answers the modal dialogs by script and records usage traces, so a test can compare
// rows, list, keys and traces after each step.
const QString kLocationsSection = QStringLiteral("Network device locations");

TEST(SetUSBInstrumentsFrame, TheOptionIsOnWithoutEntryAndReachesTheLibraryOnApplyAndCancel) {
  TMemIniFile ini{QString()};
  TSetUSBInstrumentsFrame frame;
  QList<bool> given;
  frame.OnSetFX3ForceUSB2 = [&given](bool value) { given << value; };
  // The store is empty, so the ticked box below comes from the default.
  frame.Load(&ini);
  EXPECT_TRUE(frame.FX3ForceUSB2()->isChecked());
  EXPECT_FALSE(frame.CanApply());
  frame.FX3ForceUSB2()->setChecked(false);
  EXPECT_TRUE(frame.CanApply());
  EXPECT_TRUE(frame.Modified());
  frame.Apply();
  EXPECT_FALSE(frame.CanApply());
  EXPECT_EQ(given, QList<bool>{false});
  // Cancel hands the loaded value to the library again, which undoes the false that Apply had
  // given: the calls are false, then true.
  frame.Cancel();
  EXPECT_EQ(given, QList<bool>({false, true}));
  EXPECT_TRUE(frame.FX3ForceUSB2()->isChecked());
  frame.FX3ForceUSB2()->setChecked(false);
  frame.Save(&ini);
  // The fallback is the opposite of the expected value, so a key that was not written fails the
  // check.
  EXPECT_FALSE(ini.ReadBool("USBInstruments", "FX3ForceUSB2", true));
}

class SetNetworkDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.WriteBool(kLocationsSection, "alpha:5025", true);
    ini.WriteBool(kLocationsSection, "beta", false);
    ini.WriteBool(kLocationsSection, "10.0.0.7:80", true);
    frame.SetLocations(&locations);
    frame.SetIniFile(&ini);
    frame.Load();
    // Installed after Load, so that the traces hold only what the test itself does.
    previousRecorder = TUsageStatistics::SetRecorder(
        [this](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  }
  // The recorder's lambda captures the fixture and would dangle if it stayed installed.
  void TearDown() override { TUsageStatistics::SetRecorder(previousRecorder); }
  // Clears the selection first, so that exactly the given rows are selected afterwards.
  void Select(std::initializer_list<int> rows) {
    frame.Locations()->clearSelection();
    for (int row : rows) frame.Locations()->topLevelItem(row)->setSelected(true);
  }
  QStringList Keys() const { return ini.ReadSection(kLocationsSection); }
  // Answers the location dialog with the text and check box, by OK.
  void AnswerLocation(const QString& text, bool connect) {
    presenter->OnDialog = [text, connect](QDialog& dialog) {
      // The cast to a reference throws if another kind of dialog opens, so a wrong dialog cannot
      // pass unnoticed.
      auto& form = dynamic_cast<TEditFormChk&>(dialog);
      form.CheckBox->setChecked(connect);
      return AnswerEditForm(dialog, text);
    };
  }
  TScopedDialogPresenter presenter;
  TNetworkLocations locations;
  TMemIniFile ini{QString()};
  // Declared after the list and the INI file whose addresses it is given, and so destroyed before
  // them.
  TSetNetworkDevices frame;
  QStringList traces;
  TUsageTraceRecorder previousRecorder;
};

TEST_F(SetNetworkDevices, RowsShowTheListAndEditAndRemoveFollowTheSelection) {
  ASSERT_EQ(frame.Locations()->topLevelItemCount(), 3);
  EXPECT_EQ(frame.Locations()->topLevelItem(1)->text(0), "beta");
  EXPECT_FALSE(frame.EditAction()->isEnabled());
  EXPECT_FALSE(frame.RemoveAction()->isEnabled());
  Select({0});
  EXPECT_TRUE(frame.EditAction()->isEnabled());
  EXPECT_TRUE(frame.RemoveAction()->isEnabled());
  // With two rows selected there is no single row to edit, but both can be removed.
  Select({0, 2});
  EXPECT_FALSE(frame.EditAction()->isEnabled());
  EXPECT_TRUE(frame.RemoveAction()->isEnabled());
}

TEST_F(SetNetworkDevices, RemovingTwoRowsAndSavingRemovesBothLocations) {
  Select({0, 2});
  frame.RemoveLocations();
  EXPECT_EQ(traces, QStringList{"Settings.NetworkDevices.Locations.RemoveClick"});
  // The rows are gone from the page, yet the list keeps its three locations until Save.
  EXPECT_EQ(locations.Count(), 3);
  frame.Save();
  ASSERT_EQ(locations.Count(), 1);
  EXPECT_EQ(locations.GetItem(0).URL, "beta");
  EXPECT_EQ(Keys(), QStringList{"beta"});
}

TEST_F(SetNetworkDevices, AnAddedRowChangesNothingUntilSavedAndAnEditedOneReplacesItsLocation) {
  AnswerLocation("gamma:7000", false);
  frame.AddLocation();
  EXPECT_EQ(frame.Locations()->topLevelItemCount(), 4);
  EXPECT_EQ(locations.Count(), 3);
  EXPECT_EQ(Keys().size(), 3);

  Select({1});
  // A tree widget keeps its current item apart from its selection, so both are set to the row
  // being edited.
  frame.Locations()->setCurrentItem(frame.Locations()->topLevelItem(1));
  AnswerLocation("delta", true);
  frame.EditLocation();
  EXPECT_EQ(frame.Locations()->topLevelItem(1)->text(0), "delta");
  EXPECT_EQ(traces,
            QStringList({"Settings.NetworkDevices.Locations.AddClick", "Settings.NetworkDevices.Locations.Added",
                         "Settings.NetworkDevices.Locations.EditClick", "Settings.NetworkDevices.Locations.Edited"}));
  frame.Save();
  EXPECT_FALSE(locations.Exists("beta"));
  ASSERT_TRUE(locations.Exists("delta"));
  EXPECT_TRUE(locations.GetItem(locations.IndexOf("delta")).ConnectAutomatically);
  EXPECT_FALSE(locations.GetItem(locations.IndexOf("gamma:7000")).ConnectAutomatically);
  EXPECT_EQ(Keys(), QStringList({"alpha:5025", "10.0.0.7:80", "delta", "gamma:7000"}));
}

TEST_F(SetNetworkDevices, ARefusedOrCancelledDialogLeavesTheRows) {
  // This text is confirmed by OK but refused by the page; the next answer is a good text with the
  // dialog cancelled. Neither adds a row.
  presenter->OnDialog = [](QDialog& dialog) { return AnswerEditForm(dialog, "bad host!"); };
  frame.AddLocation();
  presenter->OnDialog = [](QDialog& dialog) { return AnswerEditForm(dialog, "epsilon", false); };
  frame.AddLocation();
  EXPECT_EQ(frame.Locations()->topLevelItemCount(), 3);
  frame.Locations()->clearSelection();
  frame.EditLocation();
  // The two dialogs are those of the two additions: a refused text does not open its dialog again,
  // and editing without a selection opens none.
  EXPECT_EQ(presenter->Dialogs, 2);
}

}  // namespace
