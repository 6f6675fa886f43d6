/*
 * Answers questions about what feeds a trace by following first inputs upstream and querying
 * interfaces. The memory-hold test looks through at most one logarithmic converter, while the
 * search for a data collector recurses through as many sinks as it meets. Missing sinks, sources
 * or interfaces give false or the preset for none instead of an error.
 */
#include "graph/trace_feeds.h"

#include "core/objects/common_interfaces.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/values/units.h"
#include "signals/signal_interfaces.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_list_routines.h"
#include "signals/source_sink.h"

bool IsMemHoldSource(ISource* ASource) {
  if (!ASource) return false;
  if (QueryAs<IMemHold>(ASource)) return true;
  // Only a logarithmic source is looked through, and only one step: its first input must itself be
  // a memory hold.
  if (!QueryAs<ILog>(ASource)) return false;
  const ComPtr<IMIMO> converter = QueryAs<IMIMO>(ASource);
  if (!converter || converter->GetSourceCount() == 0) return false;
  const ComPtr<ISource> input = converter->GetSource(0);
  return input && QueryAs<IMemHold>(input.get());
}

namespace {

// The logarithmic converter's class, known here by its identity only (it is built later).
constexpr QUuid kIOLogClassGUID = KxGuid("{6B0E646D-6742-4295-B5B5-CA1E45334F95}");

}  // namespace

bool IsFedByMemHold(ISink* ASink) {
  if (!ASink || ASink->GetSourceCount() == 0) return false;
  return IsMemHoldSource(ASink->GetSource(0).get());
}

// A null or unconnected sink counts as not fed, so this is true for it.
bool IsNotFedByMemHold(ISink* ASink) { return !IsFedByMemHold(ASink); }

TIOLogPreset GetLineLogPreset(ISink* ALine) {
  if (!ALine || ALine->GetSourceCount() == 0) return IOLogPreset_None;
  const ComPtr<ISource> source = ALine->GetSource(0);
  const ComPtr<IMIMO> converter = source ? QueryAs<IMIMO>(source.get()) : nullptr;
  const ComPtr<IControlledObject> object = converter ? QueryAs<IControlledObject>(converter.get()) : nullptr;
  // The class is checked before the property is read, so a "Preset" of another kind of converter
  // is not taken for this one.
  if (!object || object->GetClassGUID() != kIOLogClassGUID) return IOLogPreset_None;
  ComPtr<IKxProperty> preset;
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(converter.get());
  if (!items || !TryGetPropertyByName(items.get(), QStringLiteral("Preset"), preset)) return IOLogPreset_None;
  bool ok = false;
  const int value = preset->GetValue().toInt(&ok);
  // The range is checked before the cast, so a stored number outside the known presets becomes
  // none.
  return ok && value >= IOLogPreset_None && value <= IOLogPreset_dB_from_Power ? TIOLogPreset(value) : IOLogPreset_None;
}

TIOLogPreset DefaultLogPreset(const QString& AUnit) {
  return IsPowerUnit(AUnit) ? IOLogPreset_dB_from_Power : IOLogPreset_dBV_from_Vpeak;
}

bool FindDataCollector(ISink* ASink, ComPtr<IDataCollector>& ADataCollector) {
  // Cleared first, but a false result can still leave a collector here: one that was found and
  // then failed the time base comparison.
  ADataCollector = nullptr;
  if (!ASink || ASink->GetSourceCount() == 0) return false;
  const ComPtr<ISource> source = ASink->GetSource(0);
  if (!source) return false;
  if (const ComPtr<IDataCollector> collector = QueryAs<IDataCollector>(source.get())) {
    ADataCollector = collector;
  } else {
    const ComPtr<ISink> feeding = QueryAs<ISink>(source.get());
    // The recursion makes the same comparison for the source at each level, so one step with a
    // different time base, such as a block in mid-chain, fails the whole search.
    if (!feeding || !FindDataCollector(feeding.get(), ADataCollector)) return false;
  }
  const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(ADataCollector.get());
  // A collector with outputs is represented by its first one, otherwise by itself as a source.
  const ComPtr<ISource> output =
      outputs && outputs->GetOutputCount() > 0 ? outputs->GetOutput(0) : QueryAs<ISource>(ADataCollector.get());
  return output && SameTimeBase(source.get(), output.get());
}

bool IsEMIBlockSource(ISource* ASource) {
  const ComPtr<IInterface> container = ASource ? ASource->GetContainer() : nullptr;
  if (!container) return false;
  // The container is recognised by its interface or, failing that, by its class identity.
  if (QueryAs<IIOEMI>(container.get())) return true;
  const ComPtr<IControlledObject> object = QueryAs<IControlledObject>(container.get());
  return object && object->GetClassGUID() == class_guids::IOEMI;
}
