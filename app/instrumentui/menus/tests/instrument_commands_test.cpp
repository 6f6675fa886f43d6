#include "instrumentui/menus/instrument_commands.h"

#include "binding/device_list_item_unknown_origin.h"
#include "core/objects/hide_object.h"
#include "core/objects/object_references.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/object_select_form.h"
#include "instrumentui/menus/imenu_item.h"
#include "instrumentui/menus/tests/menu_test_hw.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Members leave when they hide; BeginUpdate and EndUpdate are counted.
class TFakeCombi : public TInterfacedHideObject, public virtual ICombiInstrument {
 public:
  TFakeCombi() : TInterfacedHideObject(nullptr), FRefs(new TObjectReferences(false), FreeReferences) {
    FRefs->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
      std::erase_if(members,
                    [object](const ComPtr<IInstrument>& m) { return QueryAs<IInterface>(m.get()).get() == object; });
    };
  }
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
    listed = GetDeviceList().Items().Count();
  }
  void TearDown() override {
    delete item;
    while (GetDeviceList().Items().Count() > listed)
      GetDeviceList().Items().Delete(GetDeviceList().Items().Count() - 1);
  }
  // Ticks the rows and answers the selection form.
  void Answer(std::vector<int> ticked, bool ok) {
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
    std::vector<int> ticked;
    bool ok;
    int32_t added, left, closes, dialogs;
  };
  for (const Case& c : {Case{{0, 1}, true, 2, 0, 1, 1}, Case{{1}, true, 1, 1, 0, 1}, Case{{}, true, 0, 2, 0, 1},
                        Case{{0, 1}, false, 0, 2, 0, 1}}) {
    TearDown();
    SetUp();
    Answer(c.ticked, c.ok);
    item->trigger();
    EXPECT_EQ(GetDeviceList().Items().Count() - listed, c.added) << c.ticked.size() << c.ok;
    EXPECT_EQ(combi->GetInstrumentCount(), c.left) << c.ticked.size() << c.ok;
    EXPECT_EQ(combi->hides, c.closes) << c.ticked.size() << c.ok;
    EXPECT_EQ(combi->begun, combi->ended);
    EXPECT_EQ(presenter->Dialogs, c.dialogs);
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
  for (auto& member : members) QueryAs<IHideNotify>(static_cast<IInstrument*>(member.get()))->HideNotify();
  ASSERT_EQ(combi->GetInstrumentCount(), 0);
  item->trigger();
  EXPECT_EQ(presenter->Dialogs, 0);
  EXPECT_EQ(combi->hides, 1);
}

TEST_F(InstrumentCommands, CommandsOnObjectsWithoutTheirInterfaceDoNothing) {
  QObject owner;
  ComPtr<TInterfacedObject> plain(NewObject<TInterfacedObject>());
  const TMenuItemClick commands[] = {ExtractInstrument, CloseInstrument, InstrumentSetHEX, InstrumentSegmentCount,
                                     InstrumentSegmentSize};
  for (TMenuItemClick command : commands) {
    NewIMenuItem(&owner, QStringLiteral("x"), {}, false, true, command, {}, plain.get())->trigger();
    NewIMenuItem(&owner, QStringLiteral("y"), {}, false, true, command, {}, nullptr)->trigger();
  }
  EXPECT_EQ(presenter->Dialogs, 0);
  EXPECT_TRUE(presenter->Messages.isEmpty());
}

namespace {

// Segment values in settings 40 (count) and 41 (size).
class TSegmentSettings : public TInterfacedObject, public virtual ISpecialSettings {
 public:
  std::map<uint64_t, int64_t> values{{40, 3}, {41, 8}};
  uint16_t GetHEXID() override { return 0; }
  void SetHEXID(uint16_t) override {}
  uint32_t GetHEXCount() override { return 0; }
  uint16_t GetHEXIDAt(uint32_t) override { return 0; }
  QString GetHEXDisplayName(uint16_t) override { return {}; }
  uint32_t GetHEXFunctionCount(uint16_t) override { return 0; }
  uint32_t GetHEXFunction(uint16_t, uint32_t) override { return 0; }
  uint64_t GetSegmentSettingMask(int32_t kind) override {
    return kind == 1 ? uint64_t(1) << 40 : kind == 2 ? uint64_t(1) << 41 : 0;
  }
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return 0; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  HRESULT Put(uint64_t setting, int64_t n) override {
    values[setting] = n;
    return S_OK;
  }
  HRESULT Get(uint64_t setting, int64_t& n) override {
    const auto found = values.find(setting);
    if (found == values.end()) return E_FAIL;
    n = found->second;
    return S_OK;
  }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISpecialSettings::IID || iid == ISettings::IID) {
      *obj = iid == ISettings::IID ? static_cast<void*>(static_cast<ISettings*>(this))
                                   : static_cast<ISpecialSettings*>(this);
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};

class TSegmentDevice : public TInterfacedObject, public virtual ISpecialHW {
 public:
  ComPtr<TSegmentSettings> special{NewObject<TSegmentSettings>()};
  ComPtr<ISettings> GetCurrent() override { return nullptr; }
  ComPtr<ISettings> GetNext() override { return nullptr; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return nullptr; }
  ComPtr<ISpecialSettings> GetSpecialCurrent() override { return special; }
  ComPtr<ISpecialSettings> GetSpecialSettings() override { return special; }
  ComPtr<ISpecialSettings> GetSpecialCurNext(int32_t) override { return special; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISpecialHW::IID || iid == ICurNext::IID) {
      *obj = iid == ICurNext::IID ? static_cast<void*>(static_cast<ICurNext*>(this)) : static_cast<ISpecialHW*>(this);
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};

}  // namespace

TEST_F(InstrumentCommands, SegmentValuesAreEditedAsExpressionsAndBadTextChangesNothing) {
  ComPtr<TSegmentDevice> device(NewObject<TSegmentDevice>());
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
  count->trigger();
  EXPECT_EQ(shown, QStringLiteral("3"));
  EXPECT_EQ(device->special->values[40], 10);
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TEditForm&>(dialog);
    form.Edit->setText(QStringLiteral("abc"));
    return true;  // accepted without validation
  };
  size->trigger();
  EXPECT_EQ(device->special->values[41], 8);
  EXPECT_EQ(presenter->Messages.size(), 1);
}
