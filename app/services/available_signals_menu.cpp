#include "services/available_signals_menu.h"

#include "core/resources/kx_strings.h"
#include "coregui/uibase/usage_trace.h"
#include "signals/active_signals.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QMenu>
#include <QWidget>

namespace {

constexpr uint32_t kAddSource = 0x100044, kAddSink = 0x100045, kAddProcessing = 0x100046, kInsertProcessing = 0x100627,
                   kOpenInstrument = 0x10032A, kOpenGenerator = 0x10032B, kCopy = 0x1000EB, kPaste = 0x100629,
                   kSort = 0x100628;

// Creates an object of the class, lets it join the active objects and connects it.
ComPtr<ISignal> CreateObject(TAvailableSignals& registry, const QUuid& guid) {
  const ComPtr<ISignal> object = registry.CreateSignal(guid);
  if (!object) return nullptr;
  TUsageStatistics::Trace(QStringLiteral("SignalsMenu.Create(%1)").arg(registry.GetSignalClassName(guid).mid(1)));
  if (!QueryAs<IProxy>(object.get())) ActiveSignals().Add(object.get());
  return object;
}

// Entries of the registry's classes of one kind, each running create(guid).
void AddClassEntries(QMenu* menu, TAvailableSignals& registry, uint32_t kind,
                     const std::function<void(const QUuid&)>& create) {
  for (int32_t i = 0; i < registry.SignalCount(); ++i) {
    const TInternalSignalInfo info = registry.GetSignalInfo(i);
    if (info.dwType != kind) continue;
    QAction* entry = menu->addAction(info.Name);
    entry->setData(info.ClassGUID);
    QObject::connect(entry, &QAction::triggered, menu, [create, guid = info.ClassGUID] { create(guid); });
  }
  menu->setEnabled(!menu->isEmpty());
}

ComPtr<ISource> FirstOutput(ISignal* object) {
  const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
  return container && container->GetOutputCount() > 0 ? container->GetOutput(0) : nullptr;
}

// The new object fed by the source, or feeding the input.
void ConnectAdded(IInterface* target, ISignal* object) {
  if (const ComPtr<ISource> source = QueryAs<ISource>(target)) {
    if (const ComPtr<ISink> sink = QueryAs<ISink>(object)) sink->ConnectSource(source.get());
  } else if (const ComPtr<ISinkInput> input = QueryAs<ISinkInput>(target)) {
    ComPtr<ISource> output = FirstOutput(object);
    if (!output) output = QueryAs<ISource>(object);
    if (output) input->ConnectSource(output.get());
  }
}

// The new block between the target and what it fed.
void ConnectInserted(IInterface* target, ISignal* object) {
  const ComPtr<ISink> block = QueryAs<ISink>(object);
  const ComPtr<ISource> output = FirstOutput(object);
  if (!block || !output) return;
  if (const ComPtr<ISource> source = QueryAs<ISource>(target)) {
    std::vector<ComPtr<ISink>> fed;
    for (int32_t i = 0; i < source->GetSinkCount(); ++i) fed.push_back(source->GetSink(i));
    block->ConnectSource(source.get());
    for (const ComPtr<ISink>& sink : fed) {
      if (!sink || SameObject(sink.get(), block.get())) continue;
      for (int32_t i = sink->GetSourceCount() - 1; i >= 0; --i)
        if (SameObject(sink->GetSource(i).get(), source.get())) sink->ReconnectSource(i, output.get());
    }
  } else if (const ComPtr<ISinkInput> input = QueryAs<ISinkInput>(target)) {
    if (const ComPtr<ISource> current = input->GetSource()) block->ConnectSource(current.get());
    input->ConnectSource(output.get());
  }
}

}  // namespace

TAvailableSignalsMenu::TAvailableSignalsMenu(TAvailableSignals& registry, QWidget* parent)
    : QObject(parent), FRegistry(registry), FPopup(new QMenu(parent)), FDirectPopup(new QMenu(parent)) {
  FSourceItem = FPopup->addMenu(UIString(kAddSource));
  FSourceItem->setObjectName(QStringLiteral("AddSource"));
  FMIMOItem = FPopup->addMenu(UIString(kAddProcessing));
  FMIMOItem->setObjectName(QStringLiteral("AddMIMO"));
  FSinkItem = FPopup->addMenu(UIString(kAddSink));
  FSinkItem->setObjectName(QStringLiteral("AddSink"));
  FPopup->addSeparator();
  FOpenOscilloscope = FPopup->addMenu(UIString(kOpenInstrument));
  FOpenOscilloscope->setObjectName(QStringLiteral("OpenOscilloscope"));
  FOpenGenerator = FPopup->addMenu(UIString(kOpenGenerator));
  FOpenGenerator->setObjectName(QStringLiteral("OpenGenerator"));
  FPopup->addSeparator();
  FCopyItem = FPopup->addAction(UIString(kCopy));
  FCopyItem->setObjectName(QStringLiteral("Copy"));
  FPasteItem = FPopup->addAction(UIString(kPaste));
  FPasteItem->setObjectName(QStringLiteral("Paste"));
  FSortItem = FPopup->addAction(UIString(kSort));
  FSortItem->setObjectName(QStringLiteral("Sort"));
  Refresh();
}

void TAvailableSignalsMenu::Refresh() {
  const auto create = [this](const QUuid& guid) {
    if (const ComPtr<ISignal> object = CreateObject(FRegistry, guid); object && OnSignalAdded)
      OnSignalAdded(this, object.get());
  };
  for (const auto& [menu, kind] : {std::pair{FSourceItem, kSources}, {FMIMOItem, kProcessing}, {FSinkItem, kSinks}}) {
    menu->clear();
    AddClassEntries(menu, FRegistry, uint32_t(kind), create);
  }
}

QMenu* TAvailableSignalsMenu::KindMenu(int32_t kind) const {
  switch (kind) {
    case kSources:
      return FSourceItem;
    case kSinks:
      return FSinkItem;
    case kProcessing:
      return FMIMOItem;
    default:
      return nullptr;
  }
}

void TAvailableSignalsMenu::DropDown(int32_t x, int32_t y, int32_t kind) {
  FDropDownX = x;
  FDropDownY = y;
  FLastDropDown = nullptr;
  Refresh();
  if (kind == kAll) {
    FLastDropDown = FPopup;
  } else {
    QMenu* source = KindMenu(kind);
    if (!source || source->isEmpty()) return;
    FDirectPopup->clear();
    FDirectPopup->addActions(source->actions());
    FLastDropDown = FDirectPopup;
  }
  FLastDropDown->popup(QPoint(x, y));
}

void AddConnectNewObjectMenuItems(int32_t index, QMenu* menu, IInterface* target, TAvailableSignals& registry,
                                  std::function<void(ISignal* object)> onSignalAdded) {
  const ComPtr<ISource> source = QueryAs<ISource>(target);
  const ComPtr<ISinkInput> input = source ? nullptr : QueryAs<ISinkInput>(target);
  if (!menu || (!source && !input)) return;
  const bool inputFree = input && !input->GetSource();
  const ComPtr<IInterface> keep(target);
  const auto entry = [&](uint32_t caption, const char* name, bool enabled, uint32_t kind, bool insert) {
    auto* sub = new QMenu(UIString(caption), menu);
    sub->setObjectName(QString::fromLatin1(name));
    if (enabled)
      AddClassEntries(sub, registry, kind, [&registry, keep, insert, onSignalAdded](const QUuid& guid) {
        const ComPtr<ISignal> object = CreateObject(registry, guid);
        if (!object) return;
        insert ? ConnectInserted(keep.get(), object.get()) : ConnectAdded(keep.get(), object.get());
        if (onSignalAdded) onSignalAdded(object.get());
      });
    sub->setEnabled(enabled && !sub->isEmpty());
    const QList<QAction*> actions = menu->actions();
    QAction* before = index >= 0 && index < actions.size() ? actions[index] : nullptr;
    menu->insertMenu(before, sub);
    ++index;
  };
  if (input) entry(kAddSource, "AddSource", inputFree, signal_kind::Source, false);
  entry(kAddProcessing, "AddMIMO", source || inputFree, signal_kind::InputOutput, false);
  entry(kInsertProcessing, "InsertMIMO", source ? source->GetSinkCount() > 0 : !inputFree, signal_kind::InputOutput,
        true);
  if (source) entry(kAddSink, "AddSink", true, signal_kind::Sink, false);
}
