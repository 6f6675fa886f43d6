/*
 * Tests the whole-instrument commands and the HEX entry by triggering menu items on fake devices.
 * A scripted presenter plays the user: its OnDialog callback fills in the form and returns the
 * answer, and it counts dialogs and keeps messages. The fixture joins two instruments in a fake
 * combined instrument and remembers the length of the device list, which outlives a test, so
 * additions are counted relative to it. The HEX tests make their own devices and reach the window
 * both through the menu and through the command.
 */
#include "instrumentui/menus/instrument_commands.h"

#include "binding/device_list_item_unknown_origin.h"
#include "core/objects/hide_object.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/object_select_form.h"
#include "instrumentui/instrument_menus.h"
#include "instrumentui/menus/imenu_item.h"
#include "instrumentui/menus/tests/menu_test_hw.h"
#include "instruments/tests/test_special_hw.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/signal_interfaces.h"
#include "ui/special_hex_form.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Members leave when they hide; BeginUpdate and EndUpdate are counted.
class TFakeCombi : public TInterfacedHideObject, public virtual ICombiInstrument {
 public:
  // Watches the members through FRefs: when one hides, its entry is dropped. The member is queried
  // for IInterface first, because its IInstrument pointer need not have the same address as the
  // object passed in.
  TFakeCombi() : TInterfacedHideObject(nullptr), FRefs(new TObjectReferences(false), FreeReferences) {
    FRefs->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
      std::erase_if(members,
                    [object](const ComPtr<IInstrument>& m) { return QueryAs<IInterface>(m.get()).get() == object; });
    };
  }
  // A member must be both held and watched; without the second step it would stay in the list
  // after hiding.
  void Join(IInstrument* member) {
    members.emplace_back(member);
    FRefs->Add(member);
  }
  ComPtr<IInstrument> GetInstrument(int32_t index) override { return members.at(size_t(index)); }
  int32_t GetInstrumentCount() override { return int32_t(members.size()); }
  bool CanAdd(IInstrument*) override { return false; }
  void Add(IInstrument*) override {}
  bool AddMultiple(std::vector<ComPtr<IInterface>>&) override { return false; }
  ComPtr<IInstrument> Extract(int32_t) override { return nullptr; }
  void BeginUpdate() override { ++begun; }
  void EndUpdate() override { ++ended; }
  void UpdateCouplerChain() override {}
  // Counted so that a test can tell whether a command closed the combination, and how often.
  void Hide() override {
    ++hides;
    TInterfacedHideObject::Hide();
  }

  std::vector<ComPtr<IInstrument>> members;
  int begun = 0, ended = 0, hides = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICombiInstrument::IID) {
      *obj = static_cast<ICombiInstrument*>(this);
      // The caller receives a counted reference.
      _AddRef();
      return true;
    }
    return TInterfacedHideObject::GetOwnInterface(iid, obj);
  }

 private:
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FRefs;
};

class InstrumentCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    combi = ComPtr<TFakeCombi>(NewObject<TFakeCombi>());
    for (auto& member : members) {
      member = MakeMenuTestHW(1, 0, 0);
      combi->Join(static_cast<IInstrument*>(member.get()));
    }
    item = NewIMenuItem(nullptr, QStringLiteral("Extract"), {}, false, true, ExtractInstrument, {},
                        static_cast<ICombiInstrument*>(combi.get()));
    // The device list is shared by the tests; TearDown cuts it back to this length.
    listed = GetDeviceList().Items().Count();
  }
  void TearDown() override {
    delete item;
    while (GetDeviceList().Items().Count() > listed)
      GetDeviceList().Items().Delete(GetDeviceList().Items().Count() - 1);
  }
  // Ticks the rows and answers the selection form.
  void Answer(std::vector<int> ticked, bool ok) {
    // Captured by value, since the form opens after Answer has returned.
    presenter->OnDialog = [ticked, ok](QDialog& dialog) {
      auto& form = dynamic_cast<TObjectSelectFrm&>(dialog);
      for (int row : ticked) form.ListView()->topLevelItem(row)->setCheckState(0, Qt::Checked);
      return ok;
    };
  }
  TScopedDialogPresenter presenter;
  ComPtr<TFakeCombi> combi;
  ComPtr<TMenuTestHW> members[2];
  TIMenuItem* item = nullptr;
  int32_t listed = 0;
};

}  // namespace

TEST_F(InstrumentCommands, ExtractsTheTickedMembers) {
  struct Case {
    // ticked and ok are the user's answer; the rest is expected: instruments added to the device
    // list, members left, times the combination hid, dialogs shown.
    std::vector<int> ticked;
    bool ok;
    int32_t added, left, closes, dialogs;
  };
  // Ticking both empties the combination, so it closes; ticking one leaves the other member and
  // the combination open; ticking none or cancelling changes nothing.
  for (const Case& c : {Case{{0, 1}, true, 2, 0, 1, 1}, Case{{1}, true, 1, 1, 0, 1}, Case{{}, true, 0, 2, 0, 1},
                        Case{{0, 1}, false, 0, 2, 0, 1}}) {
    // SetUp has already run for the test, so it is undone and repeated to start each case with a
    // full combination.
    TearDown();
    SetUp();
    Answer(c.ticked, c.ok);
    item->trigger();
    EXPECT_EQ(GetDeviceList().Items().Count() - listed, c.added) << c.ticked.size() << c.ok;
    EXPECT_EQ(combi->GetInstrumentCount(), c.left) << c.ticked.size() << c.ok;
    EXPECT_EQ(combi->hides, c.closes) << c.ticked.size() << c.ok;
    EXPECT_EQ(combi->begun, combi->ended);
    EXPECT_EQ(presenter->Dialogs, c.dialogs);
    // The presenter is not replaced by SetUp, so its count would carry over into the next case.
    presenter->Dialogs = 0;
  }
  // One member left of two: the one not ticked.
  TearDown();
  SetUp();
  Answer({1}, true);
  item->trigger();
  ASSERT_EQ(combi->GetInstrumentCount(), 1);
  EXPECT_EQ(combi->GetInstrument(0).get(), static_cast<IInstrument*>(members[0].get()));
}

TEST_F(InstrumentCommands, ACombinationWithoutMembersClosesWithoutAForm) {
  // Hiding the members empties the combination through OnObjectHiding before the command runs.
  for (auto& member : members) QueryAs<IHideNotify>(static_cast<IInstrument*>(member.get()))->HideNotify();
  ASSERT_EQ(combi->GetInstrumentCount(), 0);
  item->trigger();
  EXPECT_EQ(presenter->Dialogs, 0);
  EXPECT_EQ(combi->hides, 1);
}

TEST_F(InstrumentCommands, ClosingAMemberMakesItsHoldersDropIt) {
  QObject owner;
  NewIMenuItem(&owner, QStringLiteral("Close"), {}, false, true, CloseInstrument, {},
               static_cast<IInstrument*>(members[1].get()))
      ->trigger();
  // The command was given just the member; the combination dropped it because it was notified of
  // the hiding.
  ASSERT_EQ(combi->GetInstrumentCount(), 1);
  EXPECT_EQ(combi->GetInstrument(0).get(), static_cast<IInstrument*>(members[0].get()));
  EXPECT_EQ(combi->hides, 0) << "the combination keeps its other member";
  EXPECT_EQ(presenter->Dialogs, 0);
}

TEST_F(InstrumentCommands, CommandsOnObjectsWithoutTheirInterfaceDoNothing) {
  QObject owner;
  ComPtr<TInterfacedObject> plain(NewObject<TInterfacedObject>());
  const TMenuItemClick commands[] = {ExtractInstrument, CloseInstrument, InstrumentSetHEX, InstrumentSegmentCount,
                                     InstrumentSegmentSize};
  for (TMenuItemClick command : commands) {
    // One item has an object without the needed interfaces, the other has no object; both must
    // stay silent.
    NewIMenuItem(&owner, QStringLiteral("x"), {}, false, true, command, {}, plain.get())->trigger();
    NewIMenuItem(&owner, QStringLiteral("y"), {}, false, true, command, {}, nullptr)->trigger();
  }
  EXPECT_EQ(presenter->Dialogs, 0);
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

TEST_F(InstrumentCommands, SegmentValuesAreEditedAsExpressionsAndBadTextChangesNothing) {
  ComPtr<TSpecialDevice> device(NewObject<TSpecialDevice>());
  QObject owner;
  TIMenuItem* count = NewIMenuItem(&owner, QStringLiteral("Count"), {}, false, true, InstrumentSegmentCount, {},
                                   static_cast<ISpecialHW*>(device.get()));
  TIMenuItem* size = NewIMenuItem(&owner, QStringLiteral("Size"), {}, false, true, InstrumentSegmentSize, {},
                                  static_cast<ISpecialHW*>(device.get()));
  QString shown;
  presenter->OnDialog = [&](QDialog& dialog) {
    shown = dynamic_cast<TEditForm&>(dialog).Edit->text();
    return AnswerEditForm(dialog, QStringLiteral("2*5"));
  };
  // The form opens with the present count, 3, as its text, and the expression 2*5 is evaluated
  // before it is stored, giving 10.
  count->trigger();
  EXPECT_EQ(shown, QStringLiteral("3"));
  EXPECT_EQ(device->special->values[40], 10);
  // Returning true without the form's own check hands abc to the command itself, which must report
  // it with one message and leave the size at 8.
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TEditForm&>(dialog);
    form.Edit->setText(QStringLiteral("abc"));
    return true;  // accepted without validation
  };
  size->trigger();
  EXPECT_EQ(device->special->values[41], 8);
  EXPECT_EQ(presenter->Messages.size(), 1);
}

namespace {

// A menu-test instrument that can be switched between HEX configurations 5 and 6, set to 2.
using TSpecialMenuTestHW = TSpecialOf<TMenuTestHW>;

ComPtr<TSpecialMenuTestHW> MakeSpecialHW() {
  ComPtr<TSpecialMenuTestHW> hw(NewObject<TSpecialMenuTestHW>(
      1, TSettingMask(0x3), TSettingMask(0x3), TTestTriggerMasks{}, std::vector<uint32_t>{}, QStringList{}, 0));
  // Images 5 and 6 are on offer while the starting value 2 is neither of them, so a write of
  // either one shows up in hexID.
  hw->special->ids = {5, 6};
  hw->special->functions = {{5, {1}}, {6, {1, 2}}};
  return hw;
}

// Picks the configuration of the row in the HEX window and presses OK or Cancel; the window's
// caption is kept.
std::function<bool(QDialog&)> AnswerHEXForm(int row, bool ok, QString& caption) {
  // caption is captured by reference and must outlive the dialog. The form's own buttons are
  // clicked, so the result comes from the form and not from the test.
  return [row, ok, &caption](QDialog& dialog) {
    auto& form = dynamic_cast<TSpecialHEXForm&>(dialog);
    caption = form.windowTitle();
    form.HEXTree->setCurrentItem(form.HEXTree->topLevelItem(row));
    (ok ? form.btOK : form.btCancel)->click();
    return form.result() == QDialog::Accepted;
  };
}

}  // namespace

TEST(InstrumentHEXEntry, TheInstrumentMenuOpensTheHEXWindowAndOnlyOKWritesTheChoice) {
  struct Case {
    const char* name;
    // viaMenu chooses between the menu entry and the bare command; hexID and writes are expected.
    // Cancel must leave 2 with no write: counting writes tells an untouched value from one written
    // back unchanged.
    bool viaMenu, ok;
    uint16_t hexID;
    int writes;
  };
  for (const Case& c : {Case{"menu OK", true, true, 6, 1}, Case{"menu Cancel", true, false, 2, 0},
                        Case{"command OK", false, true, 6, 1}, Case{"command Cancel", false, false, 2, 0}}) {
    TScopedDialogPresenter presenter;
    const ComPtr<TSpecialMenuTestHW> hw = MakeSpecialHW();
    IInterface* object = static_cast<IInstrument*>(hw.get());
    QString caption;
    presenter->OnDialog = AnswerHEXForm(2, c.ok, caption);  // "Image6 (6 )"
    QMenu menu;
    if (c.viaMenu) {
      BuildInstrumentMenu(&menu, object, kInstrumentMenuHEX, false);
      ASSERT_EQ(menu.actions().size(), 1) << c.name;
      EXPECT_EQ(menu.actions()[0]->text(), UIString(KXID_SPECIAL_SETTINGS) + QStringLiteral("...")) << c.name;
      menu.actions()[0]->trigger();
    } else {
      NewIMenuItem(&menu, QStringLiteral("HEX"), {}, false, true, InstrumentSetHEX, {}, object)->trigger();
    }
    EXPECT_EQ(presenter->Dialogs, 1) << c.name;
    EXPECT_EQ(caption, UIString(KXID_SPECIAL_SETTINGS)) << c.name;
    EXPECT_EQ(hw->special->hexID, c.hexID) << c.name;
    EXPECT_EQ(hw->special->hexWrites, c.writes) << c.name;
    hw->HideNotify();
  }
}

TEST(InstrumentHEXEntry, OnlyADeviceWithSpecialSettingsGetsTheEntry) {
  TScopedDialogPresenter presenter;
  const ComPtr<TMenuTestHW> plain = MakeMenuTestHW(1, 0, 0);
  QMenu menu;
  BuildInstrumentMenu(&menu, static_cast<IInstrument*>(plain.get()), kInstrumentMenuHEX, false);
  // A null object is accepted and adds nothing.
  BuildInstrumentMenu(&menu, static_cast<IInterface*>(nullptr), kInstrumentMenuHEX, false);
  EXPECT_TRUE(menu.actions().isEmpty());
  // The HEX kind is no setting list: the setting kinds add no HEX entry either.
  const ComPtr<TSpecialMenuTestHW> special = MakeSpecialHW();
  // Runs through the whole kind table of the instrument menu, filling the same menu each time.
  for (int32_t kind = 1; kind <= 12; ++kind)
    BuildInstrumentMenu(&menu, static_cast<IInstrument*>(special.get()), kind, false);
  for (QAction* entry : menu.actions()) EXPECT_NE(entry->objectName(), QStringLiteral("SpecialHEX"));
  EXPECT_FALSE(ChooseSpecialHEX(nullptr));
  EXPECT_EQ(presenter->Dialogs, 0);
  plain->HideNotify();
  special->HideNotify();
}
