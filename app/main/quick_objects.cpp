/*
 * Small helpers behind the quick set-ups: they look a class up in the registry, set the marks by
 * which made objects remove themselves, and fetch sources and prepare graphs. Objects are asked
 * for the interfaces they support, so one call serves blocks and sinks alike, and an interface
 * that is absent is passed over.
 */
#include "main/quick_objects.h"

#include "core/objects/kx_object.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

namespace {

constexpr uint32_t kMaxUntabbedChannels = 8;

}  // namespace

bool QuickClassAvailable(const QUuid& classGuid) {
  const TAvailableSignals& classes = AvailableSignals();
  for (int32_t i = 0; i < classes.SignalCount(); ++i)
    if (classes.GetSignalInfo(i).ClassGUID == classGuid) return true;
  return false;
}

// A sink gets its mark whatever deleteOnNoSink says; the flag decides only about blocks.
void MarkAutoCreated(IInterface* object, bool deleteOnNoSink) {
  if (const auto kx = QueryAs<IKXObject>(object)) kx->SetAutoCreated(true);
  if (const auto sink = QueryAs<ISink>(object)) sink->SetDeleteOnNoSources(true);
  if (deleteOnNoSink)
    if (const auto block = QueryAs<IMIMO>(object)) block->SetDeleteOnNoSink(true);
}

void DropQuickObject(IInterface* object) {
  if (const auto hide = QueryAs<IHideNotify>(object)) hide->HideNotify();
}

// Null for a null block or one without outputs, so callers can pass on a failed creation
// unchecked.
ComPtr<ISource> QuickOutput0(IMIMO* block) {
  return block && block->GetOutputCount() > 0 ? block->GetOutput(0) : nullptr;
}

ComPtr<ISource> QuickChannelSource(IInstrument* instrument, int32_t index) {
  return instrument ? QueryAs<ISource>(instrument->GetChannel(index).get()) : nullptr;
}

// Exactly eight channels stay untabbed; the ninth puts the scales on tabs.
void PrepareQuickGraph(TDXGraph& graph, IInstrument* instrument) {
  graph.SetSelected(true);
  if (!instrument || instrument->GetChannelCount() <= kMaxUntabbedChannels) return;
  for (TScaleContainer* scales : {&graph.LeftScales(), &graph.RightScales(), &graph.BottomScales()})
    scales->SetTabbed(true);
}
