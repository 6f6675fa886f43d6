/*
 * Checks the tree, the initial choice and the picking of nodes in the HEX configuration dialog,
 * using test devices whose IDs and functions are plain tables. A test fills those tables before it
 * constructs the form, because the form reads them only while it is being built. The tree is
 * compared as a flat list of captions, with indentation showing the depth.
 */
#include "ui/special_hex_form.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "core/objects/hide_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instruments/tests/test_instrument.h"
#include "instruments/tests/test_special_hw.h"
#include "signals/signal_interfaces.h"

namespace {

using TSpecialChannel = TSpecialOf<TTestChannel>;
using TSpecialInstrument = TSpecialOf<TTestHWOf<TCustomHW, TSpecialChannel>>;

// Each level of recursion puts two more blanks before the lines from below, so a function under a
// channel ends up with four.
QStringList Texts(QTreeWidgetItem* item) {
  QStringList texts{item->text(0)};
  for (int i = 0; i < item->childCount(); ++i)
    for (const QString& t : Texts(item->child(i))) texts << QStringLiteral("  ") + t;
  return texts;
}

QStringList TreeTexts(const TSpecialHEXForm& form) {
  QStringList texts;
  for (int i = 0; i < form.HEXTree->topLevelItemCount(); ++i) texts << Texts(form.HEXTree->topLevelItem(i));
  return texts;
}

class SpecialHEXForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global string table is set aside for TearDown to put back. The replacement holds the
    // captions used in the tree, so the expected texts do not depend on the program's own.
    saved = std::move(UIStrings);
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_BUILT_IN, "Built-in");
    UIStrings->AddItem(KXID_INSTRUMENT, "Instrument");
    UIStrings->AddItem(KXID_CH, "Ch");
    UIStrings->AddItem(KXID_READ, "Read");
    UIStrings->AddItem(KXID_WRITE, "Write");
  }
  void TearDown() override { UIStrings = std::move(saved); }
  std::unique_ptr<TKXIDWideStrings> saved;
};

TEST_F(SpecialHEXForm, ListsTheDevicesFunctionsUnderEachConfiguration) {
  ComPtr<TSpecialDevice> device(NewObject<TSpecialDevice>());
  device->special->hexID = 7;
  device->special->ids = {7, 2, 9, 7};  // repeats and the built-in ID listed again
  device->special->functions = {{7, {1, 2}}, {9, {42}}};
  TSpecialHEXForm form(nullptr, device.get());
  EXPECT_EQ(TreeTexts(form), (QStringList{"Built-in (2 )", "Image7 (7 )", "  Read", "  Write", "Image2 (2 )",
                                          "Image9 (9 )", "  42", "Image7 (7 )", "  Read", "  Write"}));
  EXPECT_EQ(form.SelectedHEXID(), 7);

  // Nothing offered: only the built-in entry.
  device->special->ids.clear();
  TSpecialHEXForm empty(nullptr, device.get());
  EXPECT_EQ(TreeTexts(empty), QStringList{"Built-in (2 )"});
  // ID 7 is no longer in the tree, so no node is selected, yet the form still reports the ID it
  // read from the device.
  EXPECT_EQ(empty.SelectedHEXID(), 7);
}

TEST_F(SpecialHEXForm, InstrumentShowsItselfAndTheChannelsWithFunctions) {
  ComPtr<TSpecialInstrument> hw(NewObject<TSpecialInstrument>(3, 0, 0));
  hw->special->ids = {5, 6};
  hw->special->functions = {{5, {1}}};
  auto channel = [&](int i) { return dynamic_cast<TSpecialChannel*>(hw->ChannelObject(i)); };
  ASSERT_TRUE(channel(0) && channel(2));
  channel(0)->special->functions = {{5, {2}}, {6, {1, 3}}};
  // The middle channel gets no functions, so the tree goes from Ch1 to Ch3. For ID 6 only the
  // first channel has any, hence no Instrument node there.
  channel(2)->special->functions = {{5, {1}}};
  TSpecialHEXForm form(nullptr, hw.get());
  EXPECT_EQ(TreeTexts(form),
            (QStringList{"Built-in (2 )", "Image5 (5 )", "  Instrument", "    Read", "  Ch1", "    Write", "  Ch3",
                         "    Read", "Image6 (6 )", "  Ch1", "    Read", "    3"}));
  EXPECT_EQ(form.SelectedHEXID(), 2);
}

TEST_F(SpecialHEXForm, OnlyConfigurationsCanBePicked) {
  ComPtr<TSpecialDevice> device(NewObject<TSpecialDevice>());
  device->special->ids = {4};
  device->special->functions = {{4, {1}}};
  TSpecialHEXForm form(nullptr, device.get());
  // The clicks below need a shown form, so that the items have been laid out and have a place on
  // the screen.
  form.show();
  auto click = [&](QTreeWidgetItem* item) {
    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the tree widget.
    QTest::mouseClick(form.HEXTree->viewport(), Qt::LeftButton, {}, form.HEXTree->visualItemRect(item).center());
  };
  QTreeWidgetItem* configuration = form.HEXTree->topLevelItem(1);
  click(configuration);
  EXPECT_EQ(form.SelectedHEXID(), 4);
  click(configuration->child(0));  // a function: the selection stays
  EXPECT_EQ(form.SelectedHEXID(), 4);
  EXPECT_TRUE(configuration->isSelected());
  click(form.HEXTree->topLevelItem(0));
  EXPECT_EQ(form.SelectedHEXID(), 2);

  // Cancelled through the presenter, the caller writes nothing.
  TScopedDialogPresenter presenter;
  // Clicking Cancel rejects the dialog, so this returns false and the SetHEXID call below is
  // skipped.
  presenter->OnDialog = [](QDialog& dialog) {
    static_cast<TSpecialHEXForm&>(dialog).btCancel->click();
    return dialog.result() == QDialog::Accepted;
  };
  if (DialogPresenter().ExecuteDialog(form)) device->special->SetHEXID(form.SelectedHEXID());
  EXPECT_EQ(device->special->hexID, 2);
  form.hide();
}

}  // namespace
