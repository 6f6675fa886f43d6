#include "graph/trace_feeds.h"

#include "objectmodel/values/units.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_list_routines.h"
#include "signals/source_sink.h"

bool IsMemHoldSource(ISource* ASource) {
  if (!ASource) return false;
  if (QueryAs<IMemHold>(ASource)) return true;
  if (!QueryAs<ILog>(ASource)) return false;
  const ComPtr<IMIMO> converter = QueryAs<IMIMO>(ASource);
  if (!converter || converter->GetSourceCount() == 0) return false;
  const ComPtr<ISource> input = converter->GetSource(0);
  return input && QueryAs<IMemHold>(input.get());
}

bool IsFedByMemHold(ISink* ASink) {
  if (!ASink || ASink->GetSourceCount() == 0) return false;
  return IsMemHoldSource(ASink->GetSource(0).get());
}

bool IsNotFedByMemHold(ISink* ASink) { return !IsFedByMemHold(ASink); }

TIOLogPreset DefaultLogPreset(const QString& AUnit) {
  return IsPowerUnit(AUnit) ? IOLogPreset_dB_from_Power : IOLogPreset_dBV_from_Vpeak;
}

bool FindDataCollector(ISink* ASink, ComPtr<IDataCollector>& ADataCollector) {
  ADataCollector = nullptr;
  if (!ASink || ASink->GetSourceCount() == 0) return false;
  const ComPtr<ISource> source = ASink->GetSource(0);
  if (!source) return false;
  if (const ComPtr<IDataCollector> collector = QueryAs<IDataCollector>(source.get())) {
    ADataCollector = collector;
  } else {
    const ComPtr<ISink> feeding = QueryAs<ISink>(source.get());
    if (!feeding || !FindDataCollector(feeding.get(), ADataCollector)) return false;
  }
  const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(ADataCollector.get());
  const ComPtr<ISource> output = outputs && outputs->GetOutputCount() > 0 ? outputs->GetOutput(0)
                                                                          : QueryAs<ISource>(ADataCollector.get());
  return output && SameTimeBase(source.get(), output.get());
}
