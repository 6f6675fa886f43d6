// SPDX-License-Identifier: GPL-3.0-or-later
// The source whose values the base scale shows as angles: its data changes redraw the angle
// labels, and the partitions of the block that computes it give the angle step.

#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/phase_cursors_settings.h"
#include "graph/scale_container.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "objectmodel/values/units.h"
#include "signals/events/source_events.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"

namespace {

// Follows the source behind the base scale's angles and keeps the step, offset, unit and phase
// cursor captions in line with it. SetAngleSource connects one sink to the source's data changes
// and up to three to the items of its block; an item change recomputes the step. While phase
// cursors are shown and have settings, those settings take precedence over the source for step,
// offset and unit. The sinks are created once and reused for later sources.
constexpr uint32_t kDataChanged = 0x80000000u;
const char* const kAngleItems[3] = {"AnglePartitions", "AngleModulo", "OutputWPattern"};

QVariant PropertyValue(const TKxChangedEventSinkSingle& sink) {
  const ComPtr<IKxProperty> property = QueryAs<IKxProperty>(sink.IFace());
  return property ? property->GetValue() : QVariant();
}

}  // namespace

void TDXGraph::SetAngleSource(ISource* ASource) {
  if (ASource == FAngleSource.get()) return;
  // Must come before the new connections: an item the new source lacks would otherwise leave its
  // sink tied to the old one.
  DisconnectAngleSource();
  FAngleSource = ComPtr<ISource>(ASource);
  if (ASource && !FDestroying) {
    if (!FAngleSourceEvents) {
      FAngleSourceEvents = std::make_unique<TSourceEventsSingleSink>();
      FAngleSourceEvents->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) {
        // The base scale is looked up at each event, so the handler does not hold on to one that
        // may have been replaced.
        TCustomScale* base = FBottomScales->Scales(0);
        if ((changes & kDataChanged) && base && base->TextFormat() == tfDegrees) {
          base->update();
          UpdatePhaseValues();
        }
      };
    }
    FAngleSourceEvents->TryConnect(ASource);
    const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(QueryAs<IMIMO>(ASource).get());
    // Sink i belongs to name i. UpdateAngleStepSize unpacks the sinks in this same order, so the
    // names and the array must change together.
    for (size_t i = 0; i < FAngleItemSinks.size() && items; ++i)
      if (const ComPtr<IKxInterfaceItem> item = FindInterfaceItem(items.get(), QString::fromLatin1(kAngleItems[i]))) {
        if (!FAngleItemSinks[i]) {
          FAngleItemSinks[i] = std::make_unique<TKxChangedEventSinkSingle>();
          FAngleItemSinks[i]->OnChangedHandler = [this](TKxChangedEventSinkSingle*) { UpdateAngleStepSize(); };
        }
        FAngleItemSinks[i]->SetIFace(item.get());
      }
  }
  UpdateAngleProvider();
}

void TDXGraph::DisconnectAngleSource() {
  if (FAngleSourceEvents) FAngleSourceEvents->Disconnect();
  for (const auto& sink : FAngleItemSinks)
    if (sink) sink->SetIFace(nullptr);
}

void TDXGraph::UpdateAngleStepSize() {
  TCustomScale* base = FBottomScales->Scales(0);
  if (!base) return;
  // The cursors supply both the step and the offset, the latter from their first value.
  if (FShowPhaseCursors && FPhaseCursorsSettings) {
    base->SetAngleStepSize(FPhaseCursorsSettings->PartitionSize());
    base->SetAngleOffset(FPhaseCursorsSettings->Value1());
    return;
  }
  const auto& [partitionsSink, moduloSink, wSink] = FAngleItemSinks;
  // The third item is optional, but without the first two the scale keeps the step and offset it
  // has.
  if (!partitionsSink || !moduloSink || !QueryAs<IKxProperty>(partitionsSink->IFace()) ||
      !QueryAs<IKxProperty>(moduloSink->IFace()))
    return;
  const double partitions = PropertyValue(*partitionsSink).toDouble();
  // Guards the division below; at 0 the scale again keeps its values.
  if (partitions == 0) return;
  const bool w = wSink && PropertyValue(*wSink).toBool();
  // With a modulo of 360 and 4 partitions the step is 90. If the third item is true, 180 replaces
  // the modulo and the step becomes 45.
  base->SetAngleStepSize((w ? 180.0 : PropertyValue(*moduloSink).toDouble()) / partitions);
  // Clears an offset that phase cursors may have set earlier.
  base->SetAngleOffset(0);
}

void TDXGraph::UpdateAngleUnit() {
  // Shown when there are neither active phase cursors nor an angle source.
  QString unit = QStringLiteral("?");
  if (FShowPhaseCursors && FPhaseCursorsSettings)
    unit = FPhaseCursorsSettings->Unit_();
  else if (FAngleSource)
    unit = FAngleSource->GetUnit();
  if (TCustomScale* base = FBottomScales->Scales(0)) base->SetAngleUnit(unit);
  if (FValueCollection) FValueCollection->SetPhaseValUnit(unit);
}

void TDXGraph::UpdatePhaseCursorCaptions() {
  if (!FShowPhaseCursors || !FPhaseCursorsSettings) return;
  const double values[2] = {FPhaseCursorsSettings->Value1(), FPhaseCursorsSettings->Value2()};
  for (size_t i = 0; i < 2; ++i)
    if (FPhaseCursors[i])
      FPhaseCursors[i]->SetCaption(
          ValueWithUnitToUIString(QString::asprintf("%.6g", values[i]), FPhaseCursorsSettings->Unit_()));
}

void TDXGraph::PhaseCursorsSettingsChanged() {
  UpdatePhaseCursorCaptions();
  UpdateAngleUnit();
  UpdateAngleStepSize();
  // Repainted only after unit, step and offset are set, so the labels are drawn from the new
  // values.
  if (TCustomScale* base = FBottomScales->Scales(0)) base->update();
  UpdatePhaseValues();
}
