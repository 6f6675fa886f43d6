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
#include "coregui/uibase/dialog_presenter.h"
#include "instruments/tests/test_instrument.h"
#include "signals/signal_interfaces.h"

namespace {

// The HEX configurations of one device part: IDs in index order, their names and the functions
// each gives this part.
class TFakeSpecialSettings : public TInterfacedObject, public virtual ISpecialSettings {
 public:
  uint16_t hexID = 2;
  std::vector<uint16_t> ids;
  std::map<uint16_t, std::vector<uint32_t>> functions;

  uint16_t GetHEXID() override { return hexID; }
  void SetHEXID(uint16_t id) override { hexID = id; }
  uint32_t GetHEXCount() override { return uint32_t(ids.size()); }
  uint16_t GetHEXIDAt(uint32_t index) override { return ids.at(index); }
  QString GetHEXDisplayName(uint16_t id) override { return QStringLiteral("Image%1").arg(id); }
  uint32_t GetHEXFunctionCount(uint16_t id) override { return uint32_t(functions[id].size()); }
  uint32_t GetHEXFunction(uint16_t id, uint32_t index) override { return functions[id].at(index); }
  void AddChangeHandler(const TNotifySettingMask&) override {}
  void RemoveChangeHandler(const TNotifySettingMask&) override {}
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return 0; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  HRESULT Put(uint64_t, int64_t) override { return E_NOTIMPL; }
  HRESULT Get(uint64_t, int64_t&) override { return E_NOTIMPL; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISpecialSettings::IID) return Provide(static_cast<ISpecialSettings*>(this), obj);
    if (iid == ISettings::IID) return Provide(static_cast<ISettings*>(this), obj);
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
  template <class I>
  static bool Provide(I* intf, void** obj) {
    *obj = intf;
    intf->_AddRef();
    return true;
  }
};

// Answers ISpecialHW with one settings object, on top of whatever Base is.
template <class Base>
class TSpecialOf : public Base, public virtual ISpecialHW {
 public:
  using Base::Base;
  ComPtr<TFakeSpecialSettings> special{NewObject<TFakeSpecialSettings>()};
  ComPtr<ISpecialSettings> GetSpecialCurrent() override { return special; }
  ComPtr<ISpecialSettings> GetSpecialSettings() override { return special; }
  ComPtr<ISpecialSettings> GetSpecialCurNext(int32_t) override { return special; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISpecialHW::IID) {
      *obj = static_cast<ISpecialHW*>(this);
      this->_AddRef();
      return true;
    }
    return Base::GetOwnInterface(iid, obj);
  }
};

// A device that is no instrument.
class TPlainDevice : public TInterfacedObject, public virtual ICurNext {
 public:
  ComPtr<ISettings> GetCurrent() override { return nullptr; }
  ComPtr<ISettings> GetNext() override { return nullptr; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return nullptr; }
};
using TSpecialDevice = TSpecialOf<TPlainDevice>;
using TSpecialChannel = TSpecialOf<TTestChannel>;
using TSpecialInstrument = TSpecialOf<TTestHWOf<TCustomHW, TSpecialChannel>>;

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
  EXPECT_EQ(empty.SelectedHEXID(), 7);
}

TEST_F(SpecialHEXForm, InstrumentShowsItselfAndTheChannelsWithFunctions) {
  ComPtr<TSpecialInstrument> hw(NewObject<TSpecialInstrument>(3, 0, 0));
  hw->special->ids = {5, 6};
  hw->special->functions = {{5, {1}}};
  auto channel = [&](int i) { return dynamic_cast<TSpecialChannel*>(hw->ChannelObject(i)); };
  ASSERT_TRUE(channel(0) && channel(2));
  channel(0)->special->functions = {{5, {2}}, {6, {1, 3}}};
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
  form.show();
  auto click = [&](QTreeWidgetItem* item) {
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
  struct TCancelling : TDialogPresenter {
    int32_t ShowMessage(TMessageRequest&) override { return mrOk; }
    bool ExecuteDialog(QDialog& dialog) override {
      static_cast<TSpecialHEXForm&>(dialog).btCancel->click();
      return dialog.result() == QDialog::Accepted;
    }
  };
  SetDialogPresenter(std::make_shared<TCancelling>());
  if (DialogPresenter().ExecuteDialog(form)) device->special->SetHEXID(form.SelectedHEXID());
  SetDialogPresenter(nullptr);
  EXPECT_EQ(device->special->hexID, 2);
  form.hide();
}

}  // namespace
