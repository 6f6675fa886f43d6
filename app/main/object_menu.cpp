/*
 * Builds the popup menu for the selected objects and runs its commands. A provider registered with
 * the UI-item registry contributes entries that depend on the selection; the popup code asks the
 * registry for all entries, puts them into the menu and adds the trigger, instrument and
 * connection parts around them. Each contributed entry is made from one command table by its name,
 * and carries its target objects and a function to run on them. Categories handed out in
 * descending order number the entries, and the trigger heading finds its block by category too.
 * The remaining functions are the commands themselves and the automatic set-up for a new
 * instrument.
 */
#include "main/object_menu.h"

#include "core/objects/kx_object.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/bound_menu_items.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/kx_action_external.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/property_menu_items.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/settings_menu_hooks.h"
#include "graph/sink_line.h"
#include "instrumentmanager/dialogs/info_form.h"
#include "instrumentmanager/dialogs/instrument_info_lines.h"
#include "instrumentmanager/standalone/instrument_web_routines.h"
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "instrumentmanager/standalone_monitor.h"
#include "instrumentui/instrument_menus.h"
#include "instruments/custom_channel.h"
#include "main/form_part.h"
#include "main/main_commands.h"
#include "main/main_form.h"
#include "main/object_files.h"
#include "main/object_panel.h"
#include "main/standalone_instruments.h"
#include "main/standalone_monitor_lock.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_list_routines.h"
#include "objectmodel/items/property_attributes.h"
#include "services/available_signals_menu.h"
#include "signals/active_signals.h"
#include "signals/devices/custom_device.h"
#include "signals/devices/device_list.h"
#include "signals/function_generator_interfaces.h"
#include "signals/routines/app_ui_items.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"
#include "scheme/auto_disk.h"
#include "sinks/datafiles/data_file_formats.h"
#include "ui/triggerforms/trigger_form_attachments.h"

#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// The trigger category lies inside the 3000 to 3500 range below, so the trigger properties entry
// of a channel can also be the one that receives the trigger heading.
constexpr TUICategory kDefaultCategory = 10000, kTriggerCategory = 3200;
constexpr int32_t kTriggerSourceMenu = 5;
// A channel's trigger items take their categories from 3500 downwards, beside its trigger
// properties command.
constexpr TUICategory kChannelTriggerItemsFirst = 3000, kChannelTriggerItemsLast = 3500;

template <class I>
bool AnyIs(const TInterfaceList& objects) {
  for (const ComPtr<IInterface>& object : objects)
    if (QueryAs<I>(object.get())) return true;
  return false;
}

// The trigger whose current settings can be set natively; null otherwise.
ComPtr<ITrigger> NativelySettableTrigger(IInterface* object) {
  // Two flags of the current settings are used separately: native set support decides here whether
  // the properties command appears at all, while TriggerSettingsSupportSet decides whether it is
  // enabled.
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(object);
  if (!trigger) return nullptr;
  const ComPtr<ISettings> settings = trigger->GetCurrent();
  return settings && settings->GetNativeSupportsSet() != 0 ? trigger : nullptr;
}

bool TriggerSettingsSupportSet(ITrigger* trigger) {
  const ComPtr<ISettings> settings = trigger ? trigger->GetCurrent() : nullptr;
  return settings && settings->GetSupportsSet() != 0;
}

// The monitor's entry for the first selected instrument, added when missing; null while the
// program makes no monitor. Raises while another instance holds the monitor and for an instrument
// that cannot measure on its own.
ComPtr<IStandaloneInstrument> StandaloneEntry(TLMSMainForm& form, const TInterfaceList& selected) {
  const ComPtr<IStandaloneInstrumentsMonitor> monitor = EnsureStandaloneInstrumentsMonitor(form);
  auto* concrete = dynamic_cast<TStandaloneInstrumentsMonitor*>(monitor.get());
  // Taking the first object needs a selection that is not empty; the execute handler made in
  // NewObjectMenuItem ensures this by running no command without targets.
  return concrete ? GetOrAddStandaloneInstrument(concrete, selected.first().get()) : nullptr;
}

// The entry is watched from now on; the instrument changes to measuring on its own, the mode
// first. A failing request raises with the host only, never the password.
void StartStandaloneMeasuring(TLMSMainForm& form, const TInterfaceList& selected) {
  const ComPtr<IStandaloneInstrument> entry = StandaloneEntry(form, selected);
  const ComPtr<IStandaloneInstrumentControl> control = QueryAs<IStandaloneInstrumentControl>(entry.get());
  // Without the control interface nothing is started: the entry is not marked as watched and no
  // request is sent.
  if (!control) return;
  entry->SetMonitorEnabled(true);
  const QString host = entry->GetHostname(), password = control->GetPassword();
  SetStandaloneMeasuringMode(host, password, simStandalone);
  SetStandaloneEnabled(host, password, true);
}

// The settings come from the workspace, which must hold at most one device.
void UploadStandaloneSettings(TLMSMainForm& form, const TInterfaceList& selected) {
  constexpr TDeviceKinds kAnyDevice = DeviceKindBit(dkScope) | DeviceKindBit(dkGenerator);
  // Scopes and generators count together, so one open scope plus one open generator already gives
  // 2 and is refused, while none or one goes on to the upload.
  if (GetDeviceList().GetOpenDevices(kAnyDevice).size() >= 2) {
    MessageDlgIDs({KXID_NO_SETTINGS_FILE_TO_UPLOAD}, TMessageKind::Error);
    return;
  }
  UploadSettings(form, StandaloneEntry(form, selected).get());
}

void DownloadStandaloneSettings(TLMSMainForm& form, const TInterfaceList& selected) {
  DownloadSettings(form, StandaloneEntry(form, selected).get());
}

bool StandaloneCommandsAvailable(TLMSMainForm& form) {
  const QString monitor = GetStandaloneMonitorFileName();
  // The lock is tried only when a monitor file name is known and that file exists. This runs while
  // the menu is being built, so merely opening the menu for a suitable device can try the lock.
  return monitor.isEmpty() || !QFile::exists(monitor) || StandaloneMonitorLock(form).Lock();
}

void OpenWebUI(IInterface* object, bool measuringPage) {
  QString address;
  // An object without a web address opens nothing and reports nothing.
  if (GetInstrumentWebUIURL(object, address)) OpenURL(measuringPage ? address + QStringLiteral("/measuring") : address);
}

// Hands out categories downwards: the first number taken is the start value less one.
struct TCategoryCounter {
  // Decrements first, so a counter started at 1600 yields 1599, then 1598. The numbers depend on
  // which entries were really added: a skipped entry leaves no gap, and the following ones take
  // its number.
  TUICategory next() { return --value; }
  TUICategory value;
};

// Registered with the UI-item registry while the window lives.
class TObjectMenuProvider : public QObject {
 public:
  // The form owns the provider as its QObject parent. The destructor has to remove the same object
  // and method pair that is added here, or the registry would keep calling a deleted provider.
  explicit TObjectMenuProvider(TLMSMainForm& form) : QObject(&form), FForm(form) {
    AppUIItems().Add(this, &TObjectMenuProvider::Provide);
  }
  ~TObjectMenuProvider() override { AppUIItems().Remove(this, &TObjectMenuProvider::Provide); }

 private:
  void Provide(QObject*, const TInterfaceList& objects, ComPtr<IKxInterfaceItemList>& items) {
    GetObjectUIItems(FForm, objects, items);
  }
  TLMSMainForm& FForm;
};

// The trigger block of a channel's menu gets a heading: the line above its first entry carries the
// caption, or a captioned line goes there when none separates it.
void AddChannelTriggerHeading(QMenu* menu, const QList<QAction*>& entries) {
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const auto* bound = qobject_cast<TKxInterfaceItemMenuItem*>(entries[i]);
    const ComPtr<IKxInterfaceItem> item = bound ? bound->GetKxInterfaceItem() : nullptr;
    // Only the entries of this level are examined, not those inside groups, and the search ends at
    // the first one in the range, so at most one heading is set.
    if (!item || item->GetCategory() < kChannelTriggerItemsFirst || item->GetCategory() > kChannelTriggerItemsLast)
      continue;
    // The first entry of the slice has no predecessor here, even if a separator stands above it in
    // the menu, so a match at index 0 gets a section of its own.
    if (i > 0 && entries[i - 1]->isSeparator())
      entries[i - 1]->setText(UIString(KXID_TRIGGER_10008B));
    else
      menu->insertSection(entries[i], UIString(KXID_TRIGGER_10008B));
    return;
  }
}

// The object menus trace every entry, commands and entries inside groups too, under the menu's
// prefix and the object's name.
void SetEntryTracePrefixes(const QList<QAction*>& entries, const QString& prefix) {
  for (QAction* entry : entries) {
    // Actions that are not bound to an interface item keep what they have, but their submenus are
    // still walked.
    if (auto* bound = qobject_cast<TKxInterfaceItemMenuItem*>(entry)) bound->TracePrefix = prefix;
    if (QMenu* group = entry->menu()) SetEntryTracePrefixes(group->actions(), prefix);
  }
}

}  // namespace

// Gives 0 for signals, 1 for instruments, 2 for function generators and 3 for an empty, mixed or
// other list. The first matching test wins, so an object that is both signal and instrument counts
// as a signal; two instruments give 1, an instrument with a signal gives 3.
int32_t ClassifyObjectList(const TInterfaceList& objects) {
  if (objects.isEmpty()) return 3;
  const auto kindOf = [](IInterface* object) {
    if (QueryAs<ISignal>(object)) return 0;
    if (QueryAs<IInstrument>(object)) return 1;
    if (QueryAs<IFunctionGenerator>(object)) return 2;
    return 3;
  };
  const int32_t kind = kindOf(objects.first().get());
  for (const ComPtr<IInterface>& object : objects)
    if (kindOf(object.get()) != kind) return 3;
  return kind;
}

// A true result does not promise a usable name, since a signal's trace name is passed on even when
// empty; the popup code therefore tests for an empty name as well.
bool GetObjectMenuName(IInterface* object, QString& name) {
  name.clear();
  if (const ComPtr<ISignal> signal = QueryAs<ISignal>(object)) {
    name = signal->GetTraceName();
    return true;
  }
  if (const ComPtr<IKXObject> named = QueryAs<IKXObject>(object)) {
    name = named->GetName(0, nfShort | nfNoNumber);
    return true;
  }
  return false;
}

// Works on a local list pointer and hands it back at the end. The order of the blocks matters,
// because each call of a counter's next() fixes the category of that entry relative to the later
// ones.
void GetObjectUIItems(TLMSMainForm& form, const TInterfaceList& objects, ComPtr<IKxInterfaceItemList>& items) {
  if (objects.isEmpty()) return;
  TCategoryCounter top{kDefaultCategory}, common{1600};
  ComPtr<IKxInterfaceItemList> result = items;
  // Uses the created item without a null test, so every name passed in must exist in the command
  // table of NewObjectMenuItem.
  const auto add = [&](const char* name, TUICategory category, const TInterfaceList& targets) {
    ComPtr<TKxActionExternal> item = NewObjectMenuItem(form, QString::fromLatin1(name), targets);
    item->SetCategory(category);
    result = InterfaceItemListAppend(result.get(), item.get());
    return item;
  };
  const bool one = objects.size() == 1;
  IInterface* first = objects.first().get();
  const bool generatorAmong = AnyIs<IFunctionGenerator>(objects);
  const bool freeSignals = AllAreFreeSignals(objects);
  const int32_t kind = ClassifyObjectList(objects);
  const bool device = one && QueryAs<IKXDevice>(first);
  const bool standalone = device && InstrumentHasStandaloneSupport(first);

  if (one && QueryAs<IKXObject>(first) && ObjectHasEditForm(first)) {
    // If the list already has an entry with the default category, the edit entry steps down to
    // 9999 and the graph entry below gets 9998. Otherwise edit takes 10000 itself without using
    // the counter, and the graph entry gets 9999.
    bool ownDefault = false;
    for (int32_t i = 0; result && i < result->GetCount() && !ownDefault; ++i)
      if (const ComPtr<IKxInterfaceItem> item = result->GetInterfaceItem(i))
        ownDefault = item->GetCategory() == kDefaultCategory;
    add("ShowInterfaceItemEditForm", ownDefault ? top.next() : kDefaultCategory, objects);
  }
  if (!generatorAmong && CountSourcesInList(objects) > 0) {
    // The entry's targets are the expanded sources, not the selected objects, so the command
    // toggles exactly the set that the graph was asked about here.
    TInterfaceList sources;
    AddSourcesExpanded(objects, sources);
    TDXGraph* graph = form.View() ? form.View()->SelectedGraph() : nullptr;
    if (graph && graph->CanAddRemoveMultiple(sources)) add("SourcesFromToActiveGraph", top.next(), sources);
  }
  if (one && (QueryAs<IInstrumentTrigger>(first) || QueryAs<IChannelTrigger>(first)))
    if (const ComPtr<ITrigger> trigger = NativelySettableTrigger(first)) {
      const auto item = add("TriggerProperties", kTriggerCategory, objects);
      item->SetGroupable(false);
      item->SetShowsDialog(true);
      item->SetEnabled(TriggerSettingsSupportSet(trigger.get()));
    }
  // Loading and saving have different conditions. Two instruments can be loaded into but not saved
  // together; two free signals of different classes can be saved but not loaded into.
  if ((freeSignals && AllSameSignalClass(objects)) || kind == 1 || kind == 2) {
    const auto item = add("LoadObjects", common.next(), objects);
    item->SetGroupable(false);
    item->SetShowsDialog(true);
  }
  if (freeSignals || (one && (QueryAs<IInstrument>(first) || QueryAs<IFunctionGenerator>(first)))) {
    const auto item = add("SaveObjects", common.next(), objects);
    item->SetGroupable(false);
    item->SetShowsDialog(true);
  }
  if (IsPlainObjectList(objects)) add("CopyObjects", common.next(), objects)->SetGroupable(false);
  // The generator test comes first and spares the export check, which looks into the objects and
  // their sources.
  if (!generatorAmong && CanExportData(objects)) {
    const auto item = add("ExportData", common.next(), objects);
    item->SetGroupable(false);
    item->SetShowsDialog(true);
  }
  if (one && !generatorAmong && QueryAs<IInstrument>(first))
    add("InstrumentAddAutoDisk", common.next(), objects)->SetGroupable(false);
  if (device) {
    const auto item = add("InstrumentShowInfo", common.next(), objects);
    item->SetGroupable(false);
    item->SetShowsDialog(true);
  }
  if (standalone && StandaloneCommandsAvailable(form)) {
    add("1050095.Start!", common.next(), objects)->SetGroupID(KXID_STANDALONE);
    add("1050095.UploadSetfile!", common.next(), objects);
    add("1050095.DownloadSetfile!", common.next(), objects)->SetGroupable(false);
  }
  // Stands outside the lock test above, so the web page stays reachable while the commands that
  // need the monitor are left out.
  if (standalone) add("1050095.ToWebUI!", common.next(), objects);
  if (device && !standalone && InstrumentHasWebUI(first)) add("InstrumentToWebUI", common.next(), objects);
  // Excludes devices, whereas the line before requires one, so the web entry is added at most
  // once. The command makes the same distinction again to choose the page.
  if (one && !QueryAs<IKXDevice>(first) && QueryAs<IStandaloneInstrument>(first))
    add("InstrumentToWebUI", common.next(), objects);
  items = result;
}

void InstallObjectMenu(TLMSMainForm& form) { FormPart<TObjectMenuProvider>(form); }

void FillObjectPopupMenu(TLMSMainForm& form, QMenu* menu, const TInterfaceList& objects, const QString& tracePrefix) {
  if (!menu) return;
  IInterface* first = objects.isEmpty() ? nullptr : objects.first().get();
  // Runs before the empty-list return, so the size test must stay first: the object pointer is
  // null for an empty selection.
  if (objects.size() == 1 && QueryAs<IFunctionGenerator>(first) && !QueryAs<ITriggerInputs>(first))
    if (const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(first))
      BuildTriggerMenu(menu, trigger.get(), kTriggerSourceMenu, true);
  if (objects.isEmpty()) return;
  const ComPtr<IKxInterfaceItemList> all = AppUIItems().GetUIItemsFor(objects, &form);
  const ComPtr<IKxInterfaceItemList> items = all ? InterfaceItemListWithoutReadOnly(all.get()) : nullptr;
  if (items && items->GetCount() > 0) {
    QString name;
    if (objects.size() > 1)
      name = QStringLiteral("MultipleObjects");
    else if (!GetObjectMenuName(first, name) || name.isEmpty())
      name = QStringLiteral("Object");
    menu->addSeparator();
    // Counted after the separator was added, so the slices taken from here on hold just the new
    // entries, and neither the prefixes nor the heading touch what the caller had put into the
    // menu. With the prefix "Menu." and an object named "A", the entries are traced under
    // "Menu.A.".
    const qsizetype before = menu->actions().size();
    const QString entryPrefix = tracePrefix + name + QLatin1Char('.');
    AddPropertyMenuItems(items.get(), menu, 0, entryPrefix);
    SetEntryTracePrefixes(menu->actions().mid(before), entryPrefix);
    if (objects.size() == 1 && QueryAs<IChannel>(first)) AddChannelTriggerHeading(menu, menu->actions().mid(before));
  }
  if (objects.size() == 1) BuildInstrumentMenu(menu, first, kInstrumentMenuHEX, false);
  if (objects.size() == 1 && (QueryAs<ISource>(first) || QueryAs<ISinkInput>(first))) {
    // The connection entries go to the end of the menu unless a disconnect entry is already there.
    // It is recognised by its displayed caption: with the sources entry at position 7 the index
    // becomes 7 and the sinks entry is not looked for. This must follow the instrument menu, so
    // that its entries are included in the search.
    int32_t index = int32_t(menu->actions().size());
    for (const uint32_t caption : {KXID_DISCONNECT_ALL_SOURCES, KXID_DISCONNECT_ALL_SINKS}) {
      const QList<QAction*> entries = menu->actions();
      const auto found = std::find_if(entries.begin(), entries.end(),
                                      [&](QAction* entry) { return entry->text() == UIString(caption); });
      if (found != entries.end()) {
        index = int32_t(found - entries.begin());
        break;
      }
    }
    // The callback may run after the window has gone, hence the guarded pointer instead of the
    // reference.
    QPointer<TLMSMainForm> window(&form);
    BuildConnectMenu(index, menu, first, AvailableSignals(), [window](ISignal* created) {
      if (window) ConnectedSignalAdded(*window, created);
    });
  }
}

void ExportData(const TInterfaceList& objects) { DataFileFormats().SaveObjectData(objects, QString(), 0, QString()); }

// Handles only the first object and its channel 0. A false result means that nothing was connected
// or added, because the checks come before both steps; the menu command ignores the result.
bool AddAutoDiskWriter(const TInterfaceList& objects) {
  if (objects.isEmpty()) return false;
  const auto instrument = QueryAs<IInstrument>(objects.first().get());
  const ComPtr<ISource> channel = instrument ? QueryAs<ISource>(instrument->GetChannel(0).get()) : nullptr;
  if (!channel) return false;
  const ComPtr<ISink> writer =
      QueryAs<ISink>(AvailableSignals().CreateSignal(TCustomChannel::kSinkAutoDiskClassGUID).get());
  if (!writer) return false;
  // The file name options are set before the writer is connected and made active. A writer without
  // that property is still used, with its own settings.
  if (const auto items = QueryAs<IKxInterfaceItemList>(writer.get())) {
    ComPtr<IKxProperty> options;
    if (TryGetPropertyByName(items.get(), QStringLiteral("FileNameOptions"), options))
      options->SetValue(ReadAutoDiskFileNameOptions());
  }
  writer->ConnectSource(channel.get());
  ActiveSignals().Add(writer.get());
  return true;
}

void AutoSetupHook(TDXView& view, IInstrument* instrument) {
  if (!instrument) return;
  // One channel that already feeds a sink is enough to leave everything as it is, so an existing
  // arrangement is not changed. Otherwise only channel 0 is shown, and only if the view supplies
  // an empty graph.
  for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
    if (const auto channel = QueryAs<ISource>(instrument->GetChannel(int32_t(i)).get());
        channel && channel->GetSinkCount() > 0)
      return;
  const ComPtr<ISource> first = QueryAs<ISource>(instrument->GetChannel(0).get());
  if (!first) return;
  if (TDXGraph* graph = view.GetEmptyGraph(-1)) graph->Add(first.get(), TAlign::alLeft);
}

// Returns null for a name that is not in the table. Captions are stored as ids and turned into
// text when an item is made, so the static table holds no translated strings.
ComPtr<TKxActionExternal> NewObjectMenuItem(TLMSMainForm& form, const QString& itemName,
                                            const TInterfaceList& objects) {
  using TRun = void (*)(TLMSMainForm & form, const TInterfaceList& objects);
  // The run member is a plain function pointer, so the lambdas in the table cannot capture
  // anything; they receive the window and the targets as arguments.
  struct TCommand {
    const char* name;
    uint32_t text;
    TRun run;
  };
  static const TCommand kCommands[] = {
      {"ShowInterfaceItemEditForm", KXID_EDIT_10022F,
       [](TLMSMainForm&, const TInterfaceList& selected) {
         if (selected.size() == 1) ShowObjectEditForm(selected.first().get());
       }},
      {"SourcesFromToActiveGraph", KXID_SOURCES_TO_OR_FROM_THE,
       [](TLMSMainForm& window, const TInterfaceList& selected) {
         // The selected graph is read again at execution, as it may differ from the one that was
         // checked when the menu was built, or there may be none.
         if (TDXGraph* graph = window.View() ? window.View()->SelectedGraph() : nullptr)
           graph->AddRemoveMultiple(selected);
       }},
      {"TriggerProperties", KXID_TRIGGER_PROPERTIES,
       [](TLMSMainForm&, const TInterfaceList& selected) {
         if (const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(selected.first().get()))
           ShowTriggerPropertiesForm(trigger.get(), false);
       }},
      {"LoadObjects", KXID_LOAD, LoadObjectsCommand},
      {"SaveObjects", KXID_SAVE_AS, SaveObjectsCommand},
      {"CopyObjects", KXID_COPY_OBJECTS, [](TLMSMainForm&, const TInterfaceList& selected) { CopyObjects(selected); }},
      {"ExportData", KXID_EXPORT_DATA, [](TLMSMainForm&, const TInterfaceList& selected) { ExportData(selected); }},
      {"InstrumentAddAutoDisk", KXID_AUTOMATIC_DISK_WRITER,
       [](TLMSMainForm&, const TInterfaceList& selected) { AddAutoDiskWriter(selected); }},
      {"InstrumentShowInfo", KXID_INSTRUMENT_INFORMATION,
       [](TLMSMainForm& window, const TInterfaceList& selected) {
         const ComPtr<IKXDevice> device = QueryAs<IKXDevice>(selected.first().get());
         if (!device) return;
         QStringList lines;
         AddInstrumentInfo(device.get(), lines);
         ShowInstrumentInfo(&window, lines.join(u'\n'));
       }},
      // The standalone commands take the monitor, which raises while another instance holds it,
      // and work on its entry for the instrument, made when missing. Request errors reach the
      // menu's error report.
      {"1050095.Start!", KXID_START_STANDALONE_MEASURING, StartStandaloneMeasuring},
      {"1050095.UploadSetfile!", KXID_UPLOAD_SETTINGS, UploadStandaloneSettings},
      {"1050095.DownloadSetfile!", KXID_DOWNLOAD_SETTINGS, DownloadStandaloneSettings},
      {"1050095.ToWebUI!", KXID_WEB_INTERFACE,
       [](TLMSMainForm&, const TInterfaceList& selected) { OpenWebUI(selected.first().get(), true); }},
      // The measuring page for a monitored standalone instrument, the main page for an open one.
      {"InstrumentToWebUI", KXID_WEB_INTERFACE,
       [](TLMSMainForm&, const TInterfaceList& selected) {
         IInterface* object = selected.first().get();
         OpenWebUI(object, !QueryAs<IKXDevice>(object) && QueryAs<IStandaloneInstrument>(object));
       }},
  };
  for (const TCommand& command : kCommands) {
    if (itemName != QLatin1String(command.name)) continue;
    ComPtr<TKxActionExternal> item(NewObject<TKxActionExternal>());
    item->SetItemName(itemName);
    item->SetItemDisplayName(UIString(command.text));
    item->AddMultiple(objects);
    const TRun run = command.run;
    QPointer<TLMSMainForm> window(&form);
    // The targets are read from the sender when the command runs. Capturing the item's own owning
    // pointer here would make it hold itself and never be released. The test for empty targets is
    // what allows the commands to take the first object unchecked.
    item->OnExecute = [window, run](TKxActionExternal* sender) {
      const TInterfaceList targets = sender->GetObjects();
      if (window && !targets.isEmpty()) run(*window, targets);
    };
    return item;
  }
  return nullptr;
}
