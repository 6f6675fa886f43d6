#include "main/object_menu.h"

#include "core/objects/kx_object.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/kx_action_external.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/save_data_hook.h"
#include "graph/sink_line.h"
#include "instruments/custom_channel.h"
#include "main/main_commands.h"
#include "main/main_form.h"
#include "main/standalone_monitor_lock.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_attributes.h"
#include "signals/active_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kInstrumentInfo = 1048904, kOK = 1048604;

// The sources an object stands for: itself, or the outputs of a container.
TInterfaceList SourcesOf(IInterface* object) {
  TInterfaceList sources;
  if (QueryAs<ISource>(object)) {
    sources << ComPtr<IInterface>(object);
  } else if (const auto container = QueryAs<ISourceContainer>(object)) {
    for (int32_t i = 0; i < container->GetOutputCount(); ++i)
      if (const ComPtr<ISource> output = container->GetOutput(i)) sources << QueryAs<IInterface>(output.get());
  }
  return sources;
}

}  // namespace

int32_t GetAutoDiskFileNameOptions() {
  TAppIniAccess ini;
  const bool number = ini->ReadBool(QStringLiteral("AutoDisk"), QStringLiteral("Number"), true);
  const bool timeStamp = ini->ReadBool(QStringLiteral("AutoDisk"), QStringLiteral("TimeStamp"), false);
  return (number ? 1 : 0) | (timeStamp ? 2 : 0);
}

void SourcesToOrFromActiveGraph(TDXView& view, const TInterfaceList& objects) {
  TDXGraph* graph = view.SelectedGraph();
  if (!graph) return;
  for (const ComPtr<IInterface>& object : objects)
    for (const ComPtr<IInterface>& item : SourcesOf(object.get())) {
      const ComPtr<ISource> source = QueryAs<ISource>(item.get());
      bool shown = false;
      for (int32_t i = graph->LineCount() - 1; i >= 0; --i) {
        TSinkLine* line = graph->GetLine(i);
        if (line && line->GetSourceCount() == 1 && SameObject(line->GetSource(0).get(), source.get())) {
          line->HideNotify();
          shown = true;
        }
      }
      if (!shown) graph->AddEx(source.get(), TAlign::alLeft);
    }
}

void ExportData(const TInterfaceList& objects) {
  if (const auto& save = SaveDataHook().SaveObjectData) save(objects, QString(), 0, QString());
}

bool AddAutoDiskWriter(const TInterfaceList& objects) {
  if (objects.isEmpty()) return false;
  const auto instrument = QueryAs<IInstrument>(objects.first().get());
  const ComPtr<ISource> channel = instrument ? QueryAs<ISource>(instrument->GetChannel(0).get()) : nullptr;
  if (!channel) return false;
  const ComPtr<ISink> writer =
      QueryAs<ISink>(AvailableSignals().CreateSignal(TCustomChannel::kSinkAutoDiskClassGUID).get());
  if (!writer) return false;
  if (const auto items = QueryAs<IKxInterfaceItemList>(writer.get())) {
    ComPtr<IKxProperty> options;
    if (TryGetPropertyByName(items.get(), QStringLiteral("FileNameOptions"), options))
      options->SetValue(GetAutoDiskFileNameOptions());
  }
  writer->ConnectSource(channel.get());
  ActiveSignals().Add(writer.get());
  return true;
}

void ShowInstrumentInfo(QWidget* owner, const QString& text) {
  if (text.isEmpty()) return;
  QDialog form(owner);
  form.setObjectName(QStringLiteral("InfoForm"));
  form.setWindowTitle(UIString(kInstrumentInfo));
  form.resize(500, 300);
  auto* layout = new QVBoxLayout(&form);
  auto* area = new QPlainTextEdit(text, &form);
  area->setReadOnly(true);
  layout->addWidget(area);
  auto* buttons = new QDialogButtonBox(&form);
  QPushButton* ok = buttons->addButton(UIString(kOK), QDialogButtonBox::AcceptRole);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  layout->addWidget(buttons);
  DialogPresenter().ExecuteDialog(form);
}

void EnsureStandaloneInstrumentsMonitor(TLMSMainForm& form) { StandaloneMonitorLock(form).Ensure(); }

void AutoSetupHook(TDXView& view, IInstrument* instrument) {
  if (!instrument) return;
  for (uint32_t i = 0; i < instrument->GetChannelCount(); ++i)
    if (const auto channel = QueryAs<ISource>(instrument->GetChannel(int32_t(i)).get()); channel && channel->GetSinkCount() > 0)
      return;
  const ComPtr<ISource> first = QueryAs<ISource>(instrument->GetChannel(0).get());
  if (!first) return;
  if (TDXGraph* graph = view.GetEmptyGraph(-1)) graph->Add(first.get(), TAlign::alLeft);
}

ComPtr<TKxActionExternal> NewObjectMenuItem(TLMSMainForm& form, const QString& itemName, const TInterfaceList& objects) {
  struct TCommand {
    const char* name;
    uint32_t text;
    std::function<void(TLMSMainForm& form, const TInterfaceList& objects)> run;
  };
  static const TCommand kCommands[] = {
      {"SourcesFromToActiveGraph", 1049415,
       [](TLMSMainForm& window, const TInterfaceList& selected) {
         if (window.View()) SourcesToOrFromActiveGraph(*window.View(), selected);
       }},
      {"ExportData", 1049033, [](TLMSMainForm&, const TInterfaceList& selected) { ExportData(selected); }},
      {"InstrumentAddAutoDisk", 1048760,
       [](TLMSMainForm&, const TInterfaceList& selected) { AddAutoDiskWriter(selected); }},
  };
  for (const TCommand& command : kCommands) {
    if (itemName != QLatin1String(command.name)) continue;
    ComPtr<TKxActionExternal> item(NewObject<TKxActionExternal>());
    item->SetItemName(itemName);
    item->SetItemDisplayName(UIString(command.text));
    item->AddMultiple(objects);
    const auto run = command.run;
    QPointer<TLMSMainForm> window(&form);
    item->OnExecute = [window, run](TKxActionExternal* sender) {
      if (window) run(*window, sender->GetObjects());
    };
    return item;
  }
  return nullptr;
}
