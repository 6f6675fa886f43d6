// SPDX-License-Identifier: GPL-3.0-or-later
// The base scale's click: the measurement-time popup over the instruments behind its sources.
#include <QMouseEvent>

#include <algorithm>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/property_forwarder_gain_offset.h"
#include "coregui/uibase/property_popup_menu.h"
#include "graph/source_scale.h"
#include "objectmodel/items/merged_properties.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

namespace {

// Bounds the walk upstream, so that a graph with a loop cannot hold it.
constexpr int kMaxUpstreamSteps = 256;

// Null when the channel has no instrument or the instrument has no item list, so callers need only
// test the result.
ComPtr<IKxProperty> InstrumentProperty(IChannel* channel, const QString& name) {
  const ComPtr<IInstrument> instrument = channel->GetInstrument();
  const ComPtr<IKxInterfaceItemList> items = instrument ? QueryAs<IKxInterfaceItemList>(instrument.get()) : nullptr;
  return items ? GetPropertyByName(items.get(), name) : nullptr;
}

// The channel a source comes from through blocks with a single source each, else null.
ComPtr<IChannel> ChannelUpstream(ISource* source) {
  // Holds a reference to the block being visited, since the walk replaces it at each step.
  ComPtr<ISource> current(source);
  for (int step = 0; current && step < kMaxUpstreamSteps; ++step) {
    // Tested before going upstream, so a source that is itself a channel is returned at once.
    if (ComPtr<IChannel> channel = QueryAs<IChannel>(current.get())) return channel;
    const ComPtr<IInterface> container = current->GetContainer();
    const ComPtr<ISink> sink = container ? QueryAs<ISink>(container.get()) : nullptr;
    // With two or more inputs there is no single channel to name, so the walk gives up instead of
    // picking one.
    if (!sink || sink->GetSourceCount() != 1) return nullptr;
    current = sink->GetSource(0);
  }
  // Reached when an input is missing or the step limit runs out.
  return nullptr;
}

// Looks only at the source itself, not upstream; a source that is no channel counts as not in
// block mode.
bool InBlockMode(ISource* source) {
  const ComPtr<IChannel> channel = QueryAs<IChannel>(source);
  const ComPtr<IInstrument> instrument = channel ? channel->GetInstrument() : nullptr;
  const ComPtr<IInstrumentSettings> settings = instrument ? instrument->GetInstrumentSettings() : nullptr;
  return settings && settings->GetMode() == mmBlock;
}

}  // namespace

// Rebuilds the popup's property from the current sources. In the time domain only direct channels
// contribute; in the frequency domain the channel is searched upstream, because a spectrum is
// computed by blocks behind it. In other domains nothing is merged.
void TSourceScale::UpdateMeasurementTimeMenu() {
  ComPtr<TKxPropertyMerged> merged(NewObject<TKxPropertyMerged>(nullptr));
  for (const ComPtr<ISource>& source : FSources) {
    ComPtr<IKxProperty> property;
    if (FDomain == dmTime) {
      if (ComPtr<IChannel> channel = QueryAs<IChannel>(source.get()))
        property = InstrumentProperty(channel.get(), QStringLiteral("MeasurementTime"));
    } else if (FDomain == dmFrequency) {
      if (ComPtr<IChannel> channel = ChannelUpstream(source.get()))
        property = InstrumentProperty(channel.get(), QStringLiteral("SampleFrequency"));
    }
    if (property) merged->Add(property.get());
  }
  ComPtr<IKxProperty> offered;
  // A merged property without a kind, or of a type the popup cannot show, leaves offered null and
  // so clears the menu.
  if (merged->GetKind() && TKxPropertyPopupMenu::AllowedType(merged.get())) {
    offered = ComPtr<IKxProperty>(merged.get());
    if (FDomain == dmFrequency) {
      // Half the sample frequency: the frequency range a spectrum of these data covers.
      auto* range = NewObject<TKxPropertyForwarderGainOffset>(nullptr);
      offered = ComPtr<IKxProperty>(static_cast<IKxProperty*>(range));
      // A sample frequency of 1 MHz is thus offered as a range of 500 kHz.
      range->SetGain(0.5);
      range->SetUnit_(UnitHertz);
      range->SetItemName(QStringLiteral("FrequencyRange"));
      range->SetItemDisplayName(UIString(KXID_FREQUENCY_RANGE));
      range->SetContainedPublishedItem(merged.get());
    }
  }
  // Bind the new property before the old merged one lets go of its instruments.
  FMeasurementTimePopupMenu->SetKxProperty(offered.get());
  // Keeps the merged property itself, even when the menu shows the forwarder wrapped around it.
  FMeasurementTimeProperty = offered ? ComPtr<IKxProperty>(merged.get()) : nullptr;
}

// In the frequency domain a single IIOEMI source is enough to open the range editor instead of the
// popup.
void TSourceScale::Click(const QPoint& globalPos) {
  if (FDomain == dmFrequency) {
    for (const ComPtr<ISource>& source : FSources) {
      if (QueryAs<IIOEMI>(source.get())) {
        EditVisibleRange();
        return;
      }
    }
  }
  // Null when the last UpdateMeasurementTimeMenu found nothing to offer.
  if (!FMeasurementTimePopupMenu->KxProperty()) return;
  // In the time domain the popup needs at least one source in block mode; the other domains skip
  // this test.
  const bool offered = FDomain != dmTime || std::any_of(FSources.begin(), FSources.end(),
                                                        [](const ComPtr<ISource>& s) { return InBlockMode(s.get()); });
  if (offered) FMeasurementTimePopupMenu->popup(globalPos);
}

void TSourceScale::mouseReleaseEvent(QMouseEvent* event) {
  TSourceSinkScale::mouseReleaseEvent(event);
  // Releasing outside the scale cancels the click, as with a push button.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  // Exceptions must not leave a Qt event handler, so they are shown here.
  try {
    Click(event->globalPosition().toPoint());
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}
