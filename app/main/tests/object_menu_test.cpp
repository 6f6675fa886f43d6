// SPDX-License-Identifier: GPL-3.0-or-later
// The object menu's commands and the auto-setup hook.

#include "main/object_menu.h"

#include "core/objects/exception.h"
#include "core/routines/string_routines.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instrumentmanager/dialogs/info_form.h"
#include "instrumentmanager/dialogs/instrument_info_lines.h"
#include "coregui/uibase/kx_action_external.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/settings_menu_hooks.h"
#include "graph/sink_line.h"
#include "binding/device_list_item_unknown_origin.h"
#include "instrumentmanager/dialogs/tests/fake_server_location.h"
#include "instrumentmanager/standalone/instrument_web_routines.h"
#include "instrumentmanager/standalone/standalone_instrument.h"
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "instrumentmanager/standalone_monitor.h"
#include "instruments/demo_hw.h"
#include "instruments/tests/test_special_hw.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "services/app_settings.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/tests/graph_test_objects.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/save_data_dialog.h"

#include "coregui/uibase/bound_menu_items.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/usage_trace.h"
#include "main/standalone_monitor_lock.h"
#include "objectmodel/items/interface_item_list.h"
#include "signals/devices/custom_device.h"
#include "signals/function_generator_interfaces.h"
#include "signals/outputs.h"
#include "signals/routines/app_ui_items.h"
#include "signals/settings/trigger_interfaces.h"
#include "ui/special_hex_form.h"
#include "ui/triggerforms/trigger_form_attachments.h"

#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A trigger without settings of its own, for a generator's trigger menu.
class TStubTrigger : public TInterfacedObject, public virtual ITrigger {
 public:
  ComPtr<ISettings> GetCurrent() override { return nullptr; }
  ComPtr<ISettings> GetNext() override { return nullptr; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return nullptr; }

 protected:
  // The pointer is handed out directly, without QueryInterface, so the reference the caller will
  // release has to be added here. Both ids are answered with the ITrigger pointer; any other id
  // goes to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ITrigger::IID || iid == ICurNext::IID) {
      *obj = static_cast<ITrigger*>(this);
      _AddRef();
      return true;
    }
    return TInterfacedObject::GetOwnInterface(iid, obj);
  }
};

// A generator that is a device object, as the generators of the program are.
class TStubGenerator : public TKXObject, public virtual IFunctionGenerator, public virtual IKXDevice {
 public:
  TStubGenerator() : TKXObject(nullptr) {}
  uint32_t GetProductID() override { return 0; }
  ComPtr<IFGSettings> GetCurrent() override { return nullptr; }
  bool LoadGeneratorData(const ComPtr<IKXDataSet>&) override { return false; }
  double GetCalDate() override { return 0; }
  TVersionNumber GetDriverVersion() override { return {}; }
  TVersionNumber GetFirmwareVersion() override { return {}; }
  // Null until a test sets it. While it is null the generator does not answer for ITrigger itself,
  // so one object can play a generator with and without a trigger.
  ComPtr<TStubTrigger> trigger;

 protected:
  // ITrigger is answered by the separate trigger object, which also counts the reference. The
  // other two interfaces are the generator's own. With no trigger set, the request falls through
  // to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ITrigger::IID && trigger) return trigger->QueryInterface(iid, obj) == S_OK;
    if (iid == IFunctionGenerator::IID) return Provide<IFunctionGenerator>(this, obj);
    if (iid == IKXDevice::IID) return Provide<IKXDevice>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

// A processing block whose output a graph can draw (64-bit floats).
class TDrawableBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8B0C2E51-7D4A-4F3B-9E21-5A6C7D8E9F01}");
  static constexpr const char* kClassName = "TDrawableBlock";
  explicit TDrawableBlock(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(0);
    AddOutput(0x80000);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TDrawableBlock>(); }
};

// A plain copy of what one menu item says about itself, so that tests can compare values after the
// item list has been released.
struct TOffered {
  QString name;
  int category;
  // The dialog flag is false for an item that is not a TKxActionExternal, since no other kind is
  // asked for it.
  bool groupable, dialog, enabled;
  uint32_t group;
};

// Keeps the order of the list, which several tests compare by index. A null list gives an empty
// result, because the loop condition tests the pointer before asking for the count.
std::vector<TOffered> Offered(IKxInterfaceItemList* items) {
  std::vector<TOffered> offered;
  for (int32_t i = 0; items && i < items->GetCount(); ++i) {
    const ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    const auto* external = dynamic_cast<TKxActionExternal*>(item.get());
    offered.push_back({item->GetItemName(), item->GetCategory(), item->GetGroupable(),
                       external && external->ShowsDialog(), item->GetEnabled(), item->GetGroupID()});
  }
  return offered;
}

QStringList Names(const std::vector<TOffered>& offered) {
  QStringList names;
  for (const TOffered& o : offered) names << o.name;
  return names;
}

// Shared ground for the menu tests: a window in console mode and any number of demo instruments,
// which stay alive until TearDown even when a test keeps just a borrowed pointer.
class ObjectMenu : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
    form->View()->resize(600, 400);
  }
  // The edit form hooks are global and would reach the next test, so they are emptied first. The
  // window goes before the instruments it may show, and these are hidden before their references
  // are dropped. A test may have destroyed the window already; resetting a null pointer does
  // nothing.
  void TearDown() override {
    SetObjectEditFormHooks({});
    form.reset();
    for (auto& hw : demos) hw->HideNotify();
    demos.clear();
    GetDeviceList().Items().Clear();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  // Each call adds an instrument and leaves the earlier ones alone. The returned pointer stays
  // good when the vector grows, because the vector moves the references and not the instruments.
  IInstrument* Demo(int channels) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=%1").arg(channels))));
    return static_cast<IInstrument*>(demos.back().get());
  }
  // A one-channel demo instrument listed as served by a network instrument server (at 192.0.2.7
  // unless said) that says what it offers.
  IInstrument* ServedDemo(bool standalone, bool webUI, uint32_t address = 0xC0000207) {
    IInstrument* instrument = Demo(1);
    // The address is given twice, as text in the location and as a number on the server. The
    // default 0xC0000207 reads byte by byte as 192, 0, 2 and 7.
    const TFakeServerRef server = FakeServer(QStringLiteral("network://") + IPv4ToStr(address));
    server->Address = address;
    server->Standalone = standalone;
    server->WebUI = webUI;
    // The entry in the global device list ties the instrument to its server. TearDown empties that
    // list, so no test sees the instruments of another.
    GetDeviceList().Items().Add(new TDeviceListItemUnknownOrigin(ComPtr<IInterface>(instrument), server.Location));
    return instrument;
  }
  static ComPtr<ISource> Channel(IInstrument* instrument, int32_t i) {
    return QueryAs<ISource>(instrument->GetChannel(i).get());
  }
  // A list passed in is extended, so a test can start with an item of its own. Without one, the
  // call starts from null and the local pointer receives the list.
  std::vector<TOffered> ItemsFor(const TInterfaceList& objects, ComPtr<IKxInterfaceItemList> items = nullptr) {
    GetObjectUIItems(*form, objects, items);
    return Offered(items.get());
  }
  // The first hook accepts every object, so the edit form entry is offered for whatever is
  // selected. The other two do nothing, so no form opens. TearDown removes them.
  void OfferEverything() {
    SetObjectEditFormHooks({[](IInterface*) { return true; }, [](IInterface*, bool) {}, [](IInterface*) {}});
  }
  std::unique_ptr<TLMSMainForm> form;
  std::vector<ComPtr<TDemoHW>> demos;
};

TEST_F(ObjectMenu, TheAutoSetupHookShowsChannelOneOnlyWhileNoChannelFeedsAnything) {
  IInstrument* two = Demo(2);
  THideAtEnd hide;
  auto meter = hide(graph_test::Sink());
  // The second channel feeds the meter while the hook would show the first one, so a connection on
  // any channel has to hold the hook back.
  meter->ConnectSource(Channel(two, 1).get());
  AutoSetupHook(*form->View(), two);
  EXPECT_EQ(form->View()->GetGraph(0)->LineCount(), 0);
  // With the meter disconnected no channel feeds anything, and the same call now adds one line,
  // for the channel with index 0.
  meter->DisconnectSources();
  AutoSetupHook(*form->View(), two);
  ASSERT_EQ(form->View()->GetGraph(0)->LineCount(), 1);
  EXPECT_TRUE(SameObject(form->View()->GetGraph(0)->GetLine(0)->GetSource(0).get(), Channel(two, 0).get()));
}

// The command toggles as the graph does: a selection of which some are shown takes those traces
// away and adds nothing; the traces it adds take the side of their channels, the second of two
// channels the right one.
TEST_F(ObjectMenu, SelectedSourcesGoToTheActiveGraphAndShownOnesLeaveIt) {
  IInstrument* two = Demo(2);
  TDXGraph* graph = form->View()->GetGraph(0);
  // The command works on the selected graph, so one has to be selected before the item is made.
  graph->SetSelected(true);
  graph->Add(Channel(two, 0).get(), TAlign::alLeft);
  const TInterfaceList both{QueryAs<IInterface>(two->GetChannel(0).get()),
                            QueryAs<IInterface>(two->GetChannel(1).get())};
  const ComPtr<TKxActionExternal> item = NewObjectMenuItem(*form, "SourcesFromToActiveGraph", both);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetItemDisplayName(), UIString(KXID_SOURCES_TO_OR_FROM_THE));
  item->Execute();
  EXPECT_EQ(graph->LineCount(), 0) << "the shown channel left; the other is not added in the same step";
  // Now neither channel is shown, so this run adds both and the line count goes from 0 to 2.
  NewObjectMenuItem(*form, "SourcesFromToActiveGraph", both)->Execute();
  ASSERT_EQ(graph->LineCount(), 2);
  EXPECT_EQ(graph->RightScales().ScaleCount(), 1) << "the second channel on the right";
  // An unknown command name yields a null item, which is why the first item above is asserted
  // before it is used.
  EXPECT_FALSE(NewObjectMenuItem(*form, "NoSuchCommand", both));
}

TEST_F(ObjectMenu, ExportHandsTheSelectionToTheSaveFormatsWhichAskForTheFile) {
  TInterfaceList handed;
  QString file;
  // Stands in for the save dialog and notes what it would have been given, so the test opens no
  // window and writes no file.
  TDataFileFormats::SetSaveDialogRunner(
      [&](TDataFileFormats&, const TInterfaceList& objects, const QString& fileName, TMemIniFile&) {
        handed = objects;
        file = fileName;
        return false;
      });
  IInstrument* one = Demo(1);
  NewObjectMenuItem(*form, "ExportData", {QueryAs<IInterface>(one)})->Execute();
  TDataFileFormats::SetSaveDialogRunner(ExecuteSaveDialog);
  ASSERT_EQ(handed.size(), 1);
  EXPECT_TRUE(SameObject(handed[0].get(), one));
  EXPECT_TRUE(file.isEmpty()) << "the user names the file";
}

TEST_F(ObjectMenu, InstrumentInformationShowsOnlyAText) {
  TScopedDialogPresenter presenter;
  QString shown;
  // The text is read inside the callback, while the dialog exists.
  presenter->OnDialog = [&](QDialog& dialog) {
    shown = dialog.findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_EQ(dialog.windowTitle(), UIString(KXID_INSTRUMENT_INFORMATION));
    return true;
  };
  // An empty text opens no dialog at all, so the count stays 0; the next call, which has text,
  // raises it to 1.
  ShowInstrumentInfo(form.get(), QString());
  EXPECT_EQ(presenter->Dialogs, 0);
  ShowInstrumentInfo(form.get(), "Serial 1234\nFirmware 2");
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_EQ(shown, "Serial 1234\nFirmware 2");
}

TEST_F(ObjectMenu, TheInstrumentInformationCommandShowsTheInstrumentsLines) {
  TScopedDialogPresenter presenter;
  QString shown;
  presenter->OnDialog = [&](QDialog& dialog) {
    shown = dialog.findChild<QPlainTextEdit*>()->toPlainText();
    return true;
  };
  IInstrument* scope = Demo(2);
  QStringList lines;
  // The expected lines come from the routine that collects the information, not from fixed text,
  // so the test holds when the demo instrument's details change. They must not be empty, as an
  // empty text would open no dialog.
  AddInstrumentInfo(QueryAs<IKXDevice>(scope).get(), lines);
  ASSERT_FALSE(lines.isEmpty());
  NewObjectMenuItem(*form, "InstrumentShowInfo", {QueryAs<IInterface>(scope)})->Execute();
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_EQ(shown.toStdString(), lines.join(u'\n').toStdString());
}

TEST_F(ObjectMenu, AProcessingObjectGetsTheWindowsCommandsInOrderWithTheirCategories) {
  OfferEverything();
  IInstrument* scope = Demo(1);
  THideAtEnd hide;
  // The block is of a kind whose output a graph accepts; otherwise the command for the active
  // graph would be missing from the names below.
  auto block = hide(ComPtr<TDrawableBlock>(NewObject<TDrawableBlock>(nullptr)));
  block->ConnectSource(Channel(scope, 0).get());
  form->View()->GetGraph(0)->SetSelected(true);
  const TInterfaceList selected{graph_test::Unknown(block->OwnUnknown())};
  const std::vector<TOffered> offered = ItemsFor(selected);
  ASSERT_EQ(Names(offered), QStringList({"ShowInterfaceItemEditForm", "SourcesFromToActiveGraph", "LoadObjects",
                                         "SaveObjects", "CopyObjects", "ExportData"}));
  // The three arrays run parallel to the names above, and the categories fall from first to last.
  // Index 1, for example, is SourcesFromToActiveGraph: category 9999, no dialog, groupable. Index
  // 5 is ExportData: category 1596, with a dialog, not groupable.
  const int categories[] = {10000, 9999, 1599, 1598, 1597, 1596};
  const bool dialogs[] = {false, false, true, true, false, true};
  const bool groupable[] = {true, true, false, false, false, false};
  for (size_t i = 0; i < offered.size(); ++i) {
    EXPECT_EQ(offered[i].category, categories[i]) << offered[i].name.toStdString();
    EXPECT_EQ(offered[i].dialog, dialogs[i]) << offered[i].name.toStdString();
    EXPECT_EQ(offered[i].groupable, groupable[i]) << offered[i].name.toStdString();
  }
  // Without an active graph's consent, or with protected data, which no file may hold, those
  // commands go.
  form->View()->SetSelectedGraph(nullptr);
  // The protection is set on the output, not on the block, and still takes ExportData away. The
  // missing graph selection accounts for SourcesFromToActiveGraph, so six names become four.
  // Copying and saving the object itself remain.
  block->GetOutputObj(0)->SetDataProtectionKind(1);
  EXPECT_EQ(Names(ItemsFor(selected)),
            QStringList({"ShowInterfaceItemEditForm", "LoadObjects", "SaveObjects", "CopyObjects"}));
}

TEST_F(ObjectMenu, AnObjectsOwnDefaultItemMovesTheEditFormDown) {
  OfferEverything();
  const ComPtr<IInterface> channel = QueryAs<IInterface>(Demo(1)->GetChannel(0).get());
  form->View()->GetGraph(0)->SetSelected(true);
  ComPtr<TKxActionExternal> own(NewObject<TKxActionExternal>());
  own->SetItemName("Own");
  // This is the category the edit form entry has when nothing else claims it. With the place
  // taken, the window's entries each step down by one: the edit form from 10000 to 9999, the graph
  // command from 9999 to 9998.
  own->SetCategory(10000);
  ComPtr<TKxInterfaceItemList> items(NewObject<TKxInterfaceItemList>());
  items->Add(static_cast<IKxInterfaceItem*>(own.get()));
  const std::vector<TOffered> offered = ItemsFor({channel}, items);
  // The entries are read by index next, so a shorter list has to stop the test here.
  ASSERT_GE(offered.size(), 3u);
  EXPECT_EQ(offered[0].name, "Own");
  EXPECT_EQ(offered[1].name, "ShowInterfaceItemEditForm");
  EXPECT_EQ(offered[1].category, 9999);
  EXPECT_EQ(offered[2].name, "SourcesFromToActiveGraph");
  EXPECT_EQ(offered[2].category, 9998);
}

TEST_F(ObjectMenu, TwoInstrumentsCanBeLoadedButNotSaved) {
  OfferEverything();
  const TInterfaceList two{QueryAs<IInterface>(Demo(1)), QueryAs<IInterface>(Demo(2))};
  // Kind 1 stands for a list of instruments alone, whatever their number. Loading accepts several
  // of them, while saving, copying and the commands for a single instrument do not.
  EXPECT_EQ(ClassifyObjectList(two), 1);
  const QStringList names = Names(ItemsFor(two));
  EXPECT_TRUE(names.contains("LoadObjects"));
  for (const char* absent :
       {"SaveObjects", "CopyObjects", "ShowInterfaceItemEditForm", "InstrumentAddAutoDisk", "InstrumentShowInfo"})
    EXPECT_FALSE(names.contains(absent)) << absent;
}

TEST_F(ObjectMenu, AGeneratorIsLoadedSavedAndInformedButNotExported) {
  OfferEverything();
  // The stub is not among the demos that TearDown hides, so the test hides it itself at its end.
  ComPtr<TStubGenerator> generator(NewObject<TStubGenerator>());
  const TInterfaceList one{QueryAs<IInterface>(static_cast<IFunctionGenerator*>(generator.get()))};
  // Kind 2 stands for generators. They share loading, saving and information with instruments but
  // have no signal to draw or export.
  EXPECT_EQ(ClassifyObjectList(one), 2);
  const std::vector<TOffered> offered = ItemsFor(one);
  const QStringList names = Names(offered);
  for (const char* present : {"LoadObjects", "SaveObjects", "InstrumentShowInfo"})
    EXPECT_TRUE(names.contains(present)) << present;
  for (const char* absent : {"SourcesFromToActiveGraph", "CopyObjects", "ExportData", "InstrumentAddAutoDisk"})
    EXPECT_FALSE(names.contains(absent)) << absent;
  generator->HideNotify();
}

TEST_F(ObjectMenu, ALoneGeneratorWithATriggerGetsItsTriggerSourceEntries) {
  std::vector<int> built;
  InstallBuildTriggerMenu(
      [&](QMenu*, ITrigger*, int group, bool subMenu) { built.push_back(subMenu ? group : -group); });
  ComPtr<TStubGenerator> generator(NewObject<TStubGenerator>());
  const TInterfaceList one{QueryAs<IInterface>(static_cast<IFunctionGenerator*>(generator.get()))};
  QMenu menu;
  // The generator has no trigger yet, so no trigger menu may be built for it.
  FillObjectPopupMenu(*form, &menu, one, "ObjectTree.PopupMenu.");
  EXPECT_TRUE(built.empty());
  // From here on the generator answers for ITrigger, and filling the same menu again asks for the
  // trigger entries.
  generator->trigger = ComPtr<TStubTrigger>(NewObject<TStubTrigger>());
  FillObjectPopupMenu(*form, &menu, one, "ObjectTree.PopupMenu.");
  InstallBuildTriggerMenu({});
  // Exactly one request, as a submenu with group 5. A request without a submenu would have left
  // -5, and a second one another element.
  EXPECT_EQ(built, std::vector<int>{5});
  // The generator lets go of its trigger before it is hidden itself.
  generator->trigger = nullptr;
  generator->HideNotify();
}

TEST_F(ObjectMenu, TriggerPropertiesAndInstrumentInformationCarryTheirOwnTexts) {
  const TInterfaceList one{QueryAs<IInterface>(Demo(1))};
  const ComPtr<TKxActionExternal> trigger = NewObjectMenuItem(*form, "TriggerProperties", one);
  const ComPtr<TKxActionExternal> info = NewObjectMenuItem(*form, "InstrumentShowInfo", one);
  EXPECT_EQ(trigger->GetItemDisplayName(), UIString(KXID_TRIGGER_PROPERTIES));
  EXPECT_EQ(info->GetItemDisplayName(), UIString(KXID_INSTRUMENT_INFORMATION));
  EXPECT_NE(trigger->GetItemDisplayName(), UIString(KXID_OBJECT_FILE_EXTENSION));
  EXPECT_NE(info->GetItemDisplayName(), UIString(KXID_FOURIER_TRANSFORM_100048));
  const std::vector<TOffered> offered = ItemsFor(one);
  const auto shown =
      std::find_if(offered.begin(), offered.end(), [](const TOffered& o) { return o.name == "InstrumentShowInfo"; });
  // The iterator is dereferenced in the next line, so a missing entry must end the test here.
  ASSERT_NE(shown, offered.end());
  EXPECT_TRUE(shown->dialog);
}

// The command opens the window of the trigger: a channel's, or the instrument's trigger system.
TEST_F(ObjectMenu, ATriggerOffersItsPropertiesWindowWhenItsSettingsCanBeSet) {
  IInstrument* scope = Demo(1);
  for (const ComPtr<IInterface>& object :
       {QueryAs<IInterface>(scope->GetChannel(0).get()), QueryAs<IInterface>(scope)}) {
    const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(object.get());
    ASSERT_TRUE(trigger);
    // Two questions are kept apart: whether the settings can be set in principle, which makes the
    // entry appear, and whether they can be set at present, which the enabled state follows
    // further down.
    ASSERT_NE(trigger->GetCurrent()->GetNativeSupportsSet(), 0u);
    const std::vector<TOffered> offered = ItemsFor({object});
    const auto item =
        std::find_if(offered.begin(), offered.end(), [](const TOffered& o) { return o.name == "TriggerProperties"; });
    ASSERT_NE(item, offered.end());
    EXPECT_EQ(item->category, 3200);
    EXPECT_TRUE(item->dialog);
    EXPECT_FALSE(item->groupable);
    EXPECT_EQ(item->enabled, trigger->GetCurrent()->GetSupportsSet() != 0);
    NewObjectMenuItem(*form, "TriggerProperties", {object})->Execute();
    // The window is kept as an attachment of the trigger, so it is found through the trigger and
    // not through the menu item.
    const auto* window = TCustomObjectAttachment::TryGetFor<TFormAttachementTriggerProperties>(trigger.get());
    ASSERT_TRUE(window && window->Form()) << "no trigger window";
    EXPECT_TRUE(window->Form()->isVisible());
    // The window is closed before the next round, so none is left open when the instrument is
    // taken down.
    EXPECT_TRUE(CloseTriggerPropertiesForm(trigger.get()));
  }
}

TEST_F(ObjectMenu, StandaloneCommandsNeedTheMonitorLock) {
  const TInterfaceList one{QueryAs<IInterface>(ServedDemo(true, false))};
  // The entry for the web interface stands last on purpose: the loop at the end of the test covers
  // indexes 0 to 2 and leaves it out, because it does not need the lock.
  const QStringList standalone = {"1050095.Start!", "1050095.UploadSetfile!", "1050095.DownloadSetfile!",
                                  "1050095.ToWebUI!"};
  std::vector<TOffered> offered = ItemsFor(one);
  QStringList names = Names(offered);
  for (const QString& name : standalone) EXPECT_TRUE(names.contains(name)) << name.toStdString();
  // The server offers no web interface of its own here, so the general entry is missing although
  // the standalone one is present.
  EXPECT_FALSE(names.contains("InstrumentToWebUI"));
  const auto start =
      std::find_if(offered.begin(), offered.end(), [](const TOffered& o) { return o.name == "1050095.Start!"; });
  EXPECT_EQ(start->group, KXID_STANDALONE);

  // Another instance holds the lock of an existing monitor file: only the web interface stays.
  const QString monitor = GetStandaloneMonitorFileName();
  ASSERT_FALSE(monitor.isEmpty());
  QDir().mkpath(QFileInfo(monitor).path());
  WriteFile(monitor, "");
  // A lock taken with flock belongs to the open file description, so this separate open conflicts
  // with the window's own attempt even within one process, and so plays the other instance.
  const int other = ::open(QFile::encodeName(monitor + ".lock").constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  // Without LOCK_NB a lock held elsewhere would make the test hang instead of fail. Success also
  // shows that the first window holds no lock on this file.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // A new window is needed because the monitor file and the foreign lock came after the first one
  // was made.
  form = std::make_unique<TLMSMainForm>();
  // The names are collected before the descriptor is closed, since closing it gives up the lock.
  names = Names(ItemsFor(one));
  ::close(other);
  for (const char* present :
       {"LoadObjects", "SaveObjects", "InstrumentAddAutoDisk", "InstrumentShowInfo", "1050095.ToWebUI!"})
    EXPECT_TRUE(names.contains(present)) << present;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(names.contains(standalone[i])) << standalone[i].toStdString();
}

TEST_F(ObjectMenu, WebInterfacesOpenTheirAddress) {
  EXPECT_FALSE(Names(ItemsFor({QueryAs<IInterface>(ServedDemo(false, false))})).contains("InstrumentToWebUI"));
  const TInterfaceList one{QueryAs<IInterface>(ServedDemo(false, true))};
  EXPECT_TRUE(Names(ItemsFor(one)).contains("InstrumentToWebUI"));
  QUrl opened;
  const TURLOpener previous = SetURLOpener([&](const QUrl& url) { opened = url; });
  NewObjectMenuItem(*form, "InstrumentToWebUI", one)->Execute();
  EXPECT_EQ(opened, QUrl("http://192.0.2.7"));
  // The item is made directly by its name, without looking at the offered list. It leads to the
  // same host as the general entry but adds the path of the measuring page.
  NewObjectMenuItem(*form, "1050095.ToWebUI!", one)->Execute();
  EXPECT_EQ(opened, QUrl("http://192.0.2.7/measuring"));
  SetURLOpener(previous);
}

// The standalone commands on an instrument whose server is the scripted web service on
// 127.0.0.1. The window's monitor watches nothing, so only the commands reach the service, and
// the two requests that switch the instrument are recorded in its place.
class StandaloneObjectMenu : public ObjectMenu {
 protected:
  static constexpr uint32_t kLoopback = 0x7F000001;
  void SetUp() override {
    ObjectMenu::SetUp();
    QDir().mkpath(GetAppFolders().AutoFiles());
    // The scripted service has its own port, so the web routines are pointed to it; TearDown sets
    // the port back to 0.
    SetInstrumentWebPort(web.Port());
    SetStandaloneMonitorStorage({nullptr, nullptr, [] {
                                   const ComPtr<TStandaloneInstrumentsMonitor> monitor =
                                       NewStandaloneInstrumentsMonitor();
                                   // The monitor is switched off before it is handed out, so it
                                   // sends no requests of its own that would mix with those of the
                                   // commands.
                                   monitor->SetEnabled(false);
                                   return ComPtr<IStandaloneInstrumentsMonitor>(monitor.get());
                                 }});
    SetStandaloneMeasuringModeRequest([this](const QString& host, const QString& password,
                                             TStandaloneInstrumentMode mode) {
      // The refusal comes before anything is recorded, so a failed switch leaves no entry in the
      // list.
      if (failMode) throw Exception(QStringLiteral("the instrument is busy"));
      switched
          << QStringLiteral("mode %1 %2 %3").arg(mode == simStandalone ? "Standalone" : "Instrument", host, password);
    });
    SetStandaloneEnabledRequest([this](const QString& host, const QString& password, bool enabled) {
      switched << QStringLiteral("enabled %1 %2 %3").arg(enabled ? "on" : "off", host, password);
    });
  }
  // The entries are deleted while the window exists, because the monitor is reached through it.
  // The recorders stay installed until the base class has destroyed the window, so a switch
  // request made on the way would be recorded and not sent. The global settings are reset last.
  void TearDown() override {
    if (TStandaloneInstrumentsMonitor* monitor = Monitor())
      while (monitor->GetInstrumentsCount() > 0) monitor->InstrumentAt(0)->Delete();
    ObjectMenu::TearDown();
    SetStandaloneEnabledRequest(nullptr);
    SetStandaloneMeasuringModeRequest(nullptr);
    SetStandaloneMonitorStorage({});
    SetInstrumentWebPort(0);
  }
  // Gives null without a window or with a monitor of another class, so callers check the result.
  // The call may create the monitor if the window has none yet.
  TStandaloneInstrumentsMonitor* Monitor() {
    return form ? dynamic_cast<TStandaloneInstrumentsMonitor*>(EnsureStandaloneInstrumentsMonitor(*form).get())
                : nullptr;
  }
  // Lists the request paths in the order of the service's record, so a test can check the sequence
  // as well as the presence.
  std::vector<std::string> WebTargets() const {
    std::vector<std::string> targets;
    for (const TTestInstrument::TRequest& request : web.Requests()) targets.push_back(request.target);
    return targets;
  }
  TTestInstrument web;
  QStringList switched;
  // Set by a test to make the next mode switch throw.
  bool failMode = false;
};

TEST_F(StandaloneObjectMenu, StartWatchesTheEntryAndSwitchesModeThenStandaloneWithItsPassword) {
  const TInterfaceList one{QueryAs<IInterface>(ServedDemo(true, false, kLoopback))};
  NewObjectMenuItem(*form, "1050095.Start!", one)->Execute();
  TStandaloneInstrumentsMonitor* monitor = Monitor();
  ASSERT_TRUE(monitor);
  ASSERT_EQ(monitor->GetInstrumentsCount(), 1);
  TStandaloneInstrument* entry = monitor->InstrumentAt(0);
  EXPECT_EQ(entry->GetName(), QueryAs<IKXObject>(one.first().get())->GetName(0, nfShort));
  EXPECT_TRUE(entry->GetMonitorEnabled());
  // The order matters: the mode is switched before standalone operation is turned on. The test has
  // set no password yet, so both requests carry the one a new entry starts with.
  EXPECT_EQ(switched,
            QStringList({"mode Standalone " + web.Host() + " quarmo", "enabled on " + web.Host() + " quarmo"}));

  // The entry found again is switched on anew, with the password it holds now.
  entry->SetMonitorEnabled(false);
  entry->SetPassword(QStringLiteral("lab 2"));
  switched.clear();
  NewObjectMenuItem(*form, "1050095.Start!", one)->Execute();
  // The second start finds the entry of the same instrument, so the count stays 1 and the pointer
  // taken above remains usable.
  EXPECT_EQ(monitor->GetInstrumentsCount(), 1);
  EXPECT_TRUE(entry->GetMonitorEnabled());
  EXPECT_EQ(switched, QStringList({"mode Standalone " + web.Host() + " lab 2", "enabled on " + web.Host() + " lab 2"}));

  // A refused mode switch reaches the caller, and the instrument is not switched on.
  switched.clear();
  failMode = true;
  // The mode request throws before the second request is made, so neither is recorded.
  EXPECT_THROW(NewObjectMenuItem(*form, "1050095.Start!", one)->Execute(), Exception);
  EXPECT_TRUE(switched.isEmpty());
  EXPECT_TRUE(WebTargets().empty()) << "the switches went to the network";
}

TEST_F(StandaloneObjectMenu, StartOnAnInstrumentThatCannotMeasureAloneAddsNothing) {
  const TInterfaceList one{QueryAs<IInterface>(ServedDemo(false, false, kLoopback))};
  // The command is run by name on a server that does not offer standalone operation. It has to
  // fail before an entry is added or a switch is requested, as the checks below confirm.
  EXPECT_THROW(NewObjectMenuItem(*form, "1050095.Start!", one)->Execute(), Exception);
  ASSERT_TRUE(Monitor());
  EXPECT_EQ(Monitor()->GetInstrumentsCount(), 0);
  EXPECT_TRUE(switched.isEmpty());
}

TEST_F(StandaloneObjectMenu, UploadHandsTheEntryToTheUploadChecksWhileAtMostOneDeviceIsOpen) {
  TScopedDialogPresenter presenter;
  const TInterfaceList one{QueryAs<IInterface>(ServedDemo(true, false, kLoopback))};
  // The checks of the upload speak about the instrument the entry stands for.
  NewObjectMenuItem(*form, "1050095.UploadSetfile!", one)->Execute();
  // The upload has made an entry for the instrument, although the checks then refuse the upload
  // with a message.
  ASSERT_EQ(Monitor()->GetInstrumentsCount(), 1);
  EXPECT_EQ(presenter->Messages, QStringList({UIString(KXID_THE_OPEN_INSTRUMENT_CANNOT_BE)}));

  // A second open device: the error alone, nothing goes to an instrument.
  ServedDemo(true, false, kLoopback);
  presenter->Messages.clear();
  NewObjectMenuItem(*form, "1050095.UploadSetfile!", one)->Execute();
  EXPECT_EQ(presenter->Messages, QStringList({UIString(KXID_NO_SETTINGS_FILE_TO_UPLOAD)}));
  // The service records from the start of the test, so this covers both uploads: neither sent a
  // request.
  EXPECT_TRUE(WebTargets().empty());
}

TEST_F(StandaloneObjectMenu, DownloadAsksTheEntrysInstrumentForItsSettingsFile) {
  // The scripted answer is not a settings file. The test looks at what is requested, not at what
  // becomes of the answer.
  web.Script("/rpc/measurement_setfiles/download/setfile.kxs", {.body = "no settings file"});
  const TInterfaceList one{QueryAs<IInterface>(ServedDemo(true, false, kLoopback))};
  NewObjectMenuItem(*form, "1050095.DownloadSetfile!", one)->Execute();
  ASSERT_EQ(Monitor()->GetInstrumentsCount(), 1);
  // The login has to come before the download, and no further request follows.
  EXPECT_EQ(WebTargets(), (std::vector<std::string>{"/rpc/login", "/rpc/measurement_setfiles/download/setfile.kxs"}));
}

// The bound entry of the item name in the menu or its groups.
QAction* EntryOf(QMenu* menu, const QString& itemName) {
  // Searches depth first and returns the first match. An entry without a bound item is passed
  // over, and a submenu without a match does not end the search, so the entries after it are still
  // visited. Null means the name was not found.
  for (QAction* entry : menu->actions()) {
    if (const auto* bound = qobject_cast<TKxInterfaceItemMenuItem*>(entry))
      if (const ComPtr<IKxInterfaceItem> item = bound->GetKxInterfaceItem(); item && item->GetItemName() == itemName)
        return entry;
    if (entry->menu())
      if (QAction* inner = EntryOf(entry->menu(), itemName)) return inner;
  }
  return nullptr;
}

TEST_F(ObjectMenu, EntriesAreTracedUnderTheMenusPrefixAndTheObjectsNameAlsoInGroups) {
  TScopedDialogPresenter presenter;  // answers the information window
  const TInterfaceList one{QueryAs<IInterface>(ServedDemo(true, true))};
  QMenu menu;
  FillObjectPopupMenu(*form, &menu, one, "ObjectScheme.PopupMenu.");
  QAction* info = EntryOf(&menu, "InstrumentShowInfo");
  QAction* web = EntryOf(&menu, "1050095.ToWebUI!");
  ASSERT_TRUE(info && web);
  // The menu is the parent of its direct entries, so a different parent shows that this one sits
  // in a submenu.
  EXPECT_NE(web->parent(), &menu) << "the standalone commands share a group";

  QStringList traces;
  // The recorder and the opener are global and return their predecessors, which are put back right
  // after the two entries have been triggered. The traces can then be compared without later
  // events mixing in.
  const TUsageTraceRecorder recorder = TUsageStatistics::SetRecorder(
      [&traces](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  const TURLOpener opener = SetURLOpener([](const QUrl&) {});
  info->trigger();
  web->trigger();
  SetURLOpener(opener);
  TUsageStatistics::SetRecorder(recorder);
  QString name;
  ASSERT_TRUE(GetObjectMenuName(one[0].get(), name));
  const QString prefix = "ObjectScheme.PopupMenu." + name + ".";
  // A trace is the menu's prefix, the object's name and the item's name. The submenu around the
  // web entry adds no part. Opening the address leaves a trace of its own, after that of the
  // entry.
  EXPECT_EQ(traces, QStringList({prefix + "InstrumentShowInfo", prefix + "1050095.ToWebUI!", "OpenURL"}));
}

TEST_F(ObjectMenu, ClassifiesByTheFirstObjectAndConfirmsForAll) {
  THideAtEnd hide;
  auto source = hide(graph_test::Source());
  ComPtr<TStubGenerator> generator(NewObject<TStubGenerator>());
  const ComPtr<IInterface> signal = graph_test::Unknown(source->OwnUnknown()), scope = QueryAs<IInterface>(Demo(1)),
                           fg = QueryAs<IInterface>(static_cast<IFunctionGenerator*>(generator.get()));
  struct Case {
    TInterfaceList objects;
    int32_t kind;
  };
  // An empty list and a mixed one both give 3. For {signal, scope} the signal suggests 0, the
  // instrument does not agree, and the result is 3; {signal, signal} agrees and stays 0.
  const Case cases[] = {{{}, 3},   {{signal, signal}, 0}, {{scope}, 1},
                        {{fg}, 2}, {{signal, scope}, 3},  {{scope, fg}, 3}};
  for (const Case& c : cases) EXPECT_EQ(ClassifyObjectList(c.objects), c.kind) << c.objects.size();
  QString name;
  EXPECT_TRUE(GetObjectMenuName(signal.get(), name));
  EXPECT_EQ(name, "Source");
  EXPECT_TRUE(GetObjectMenuName(fg.get(), name));
  // The failed call also empties the string, which would otherwise keep the name from the call
  // before.
  EXPECT_FALSE(GetObjectMenuName(nullptr, name));
  EXPECT_TRUE(name.isEmpty());
  generator->HideNotify();
}

TEST_F(ObjectMenu, TheProviderGoesWithTheWindow) {
  const TInterfaceList one{QueryAs<IInterface>(Demo(1))};
  EXPECT_TRUE(Names(Offered(AppUIItems().GetUIItemsFor(one, nullptr).get())).contains("SaveObjects"));
  // The instrument outlives the window here, so the same global request can be repeated. The
  // window's provider must have withdrawn by then, or the request would reach a destroyed window.
  form.reset();
  EXPECT_FALSE(Names(Offered(AppUIItems().GetUIItemsFor(one, nullptr).get())).contains("SaveObjects"));
}

TEST_F(ObjectMenu, AChannelsPopupEndsWithTheEntriesThatConnectANewObject) {
  IInstrument* scope = Demo(1);
  const ComPtr<IInterface> channel = QueryAs<IInterface>(scope->GetChannel(0).get());
  QMenu menu;
  FillObjectPopupMenu(*form, &menu, {channel}, "ObjectTree.PopupMenu.");
  QStringList connect;
  // Submenus are told apart by object name, which does not depend on the language of the texts. A
  // channel is itself a source, so it can feed a new block or sink, but no entry offers to add a
  // source to it.
  for (QAction* entry : menu.actions())
    if (entry->menu()) connect << entry->menu()->objectName();
  EXPECT_TRUE(connect.contains("AddMIMO"));
  EXPECT_TRUE(connect.contains("InsertMIMO"));
  EXPECT_TRUE(connect.contains("AddSink"));
  EXPECT_FALSE(connect.contains("AddSource"));
}

}  // namespace

// A demo instrument that can be switched between HEX configurations, as none of the program is.
using TSpecialDemoHW = TSpecialOf<TDemoHW>;

TEST_F(ObjectMenu, AnInstrumentWithHEXConfigurationsOffersTheHEXWindowAndOKWritesTheChoice) {
  // Looks through the top level of the menu alone and gives null when the entry is missing, which
  // is the expected result for the plain demo.
  const auto hexEntry = [](QMenu& menu) -> QAction* {
    for (QAction* entry : menu.actions())
      if (entry->objectName() == QStringLiteral("SpecialHEX")) return entry;
    return nullptr;
  };
  QMenu plain;
  FillObjectPopupMenu(*form, &plain, {ComPtr<IInterface>(Demo(1))}, "ObjectTree.PopupMenu.");
  EXPECT_EQ(hexEntry(plain), nullptr) << "a plain demo has no HEX configurations";

  // Cancel is played first, then OK. Each round has its own instrument and menu, so the choice
  // written by one cannot show up in the other.
  for (const bool ok : {false, true}) {
    TScopedDialogPresenter presenter;
    ComPtr<TSpecialDemoHW> hw(NewObject<TSpecialDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=1")));
    // The instrument offers a single configuration, with id 5. The test relies on its starting id
    // being a different one, so that a written choice can be seen.
    hw->special->ids = {5};
    QMenu menu;
    FillObjectPopupMenu(*form, &menu, {QueryAs<IInterface>(static_cast<IInstrument*>(hw.get()))},
                        "ObjectTree.PopupMenu.");
    QAction* entry = hexEntry(menu);
    ASSERT_NE(entry, nullptr) << ok;
    QString caption;
    // The user clicks the configuration's row, then OK or Cancel.
    presenter->OnDialog = [ok, &caption](QDialog& dialog) {
      // The cast is to a reference, so a dialog of another class throws instead of being used by
      // mistake.
      auto& hexForm = dynamic_cast<TSpecialHEXForm&>(dialog);
      caption = hexForm.windowTitle();
      // The form has to be shown before the clicks, because the row and the buttons need their
      // positions on screen.
      hexForm.show();
      // The only configuration is in the second row, so index 1 is used although one id was given.
      QTreeWidgetItem* configuration = hexForm.HEXTree->topLevelItem(1);
      EXPECT_EQ(configuration->text(0), QStringLiteral("Image5 (5 )"));
      // The click goes to the viewport, which receives the mouse events of an item view, and the
      // row's rectangle is given in the viewport's coordinates.
      QTest::mouseClick(hexForm.HEXTree->viewport(), Qt::LeftButton, {},
                        hexForm.HEXTree->visualItemRect(configuration).center());
      QPushButton* button = ok ? hexForm.btOK : hexForm.btCancel;
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      // The answer comes from the form's own result, so the buttons must really close it as
      // accepted or rejected.
      return hexForm.result() == QDialog::Accepted;
    };
    entry->trigger();
    EXPECT_EQ(presenter->Dialogs, 1);
    EXPECT_EQ(caption, UIString(KXID_SPECIAL_SETTINGS));
    // OK leaves id 5 after one write. Cancel leaves the starting id 2 and no write, although the
    // row had been clicked.
    EXPECT_EQ(hw->special->hexID, ok ? 5 : 2) << ok;
    EXPECT_EQ(hw->special->hexWrites, ok ? 1 : 0) << ok;
    // This instrument is not in the fixture's list, so it is hidden here at the end of each round.
    hw->HideNotify();
  }
}
