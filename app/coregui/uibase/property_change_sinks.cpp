#include "coregui/uibase/property_change_sinks.h"

#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"

namespace {

std::unique_ptr<TKxChangedEventSinkSingle> NewSink(std::function<void()> handler) {
  auto sink = std::make_unique<TKxChangedEventSinkSingle>(nullptr);
  sink->OnChangedHandler = [handler = std::move(handler)](auto*) { handler(); };
  return sink;
}

}  // namespace

TPropertyChangeSinks::TPropertyChangeSinks(std::function<void()> valueChanged, std::function<void()> unitChanged,
                                           std::function<void()> presetsChanged)
    : FValue(NewSink(std::move(valueChanged))),
      FUnit(NewSink(std::move(unitChanged))),
      FPresets(NewSink(std::move(presetsChanged))) {}

TPropertyChangeSinks::~TPropertyChangeSinks() = default;

void TPropertyChangeSinks::Connect(IKxProperty* property) {
  FValue->Connect(property);
  if (ComPtr<IKxAttribute> unit = GetAttributeByName(property, QStringLiteral("Unit"))) FUnit->TryConnect(unit.get());
  if (ComPtr<IKxAttribute> presets = GetAttributeByName(property, QStringLiteral("s")))
    FPresets->TryConnect(presets.get());
}

void TPropertyChangeSinks::Disconnect() {
  FValue->Disconnect();
  FUnit->Disconnect();
  FPresets->Disconnect();
}
