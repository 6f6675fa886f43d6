/*
 * Stands for one position in a sink's source list and turns requests made there into calls on the
 * sink. The object keeps just a sink pointer and an index, so the source, and in the derived class
 * the name and colour, are looked up afresh on each call. Without a sink, as after Clear, the
 * lookups give nothing and connecting or disconnecting has no effect.
 */
#include "signals/sink_input.h"

#include "core/resources/text_ids.h"
#include "signals/custom_sink.h"

namespace {}

TCustomSinkInput::TCustomSinkInput()
    : FInterfaceItems(
          NewObject<TKxInterfaceItemListObjectForward>(static_cast<IInterface*>(static_cast<ISinkInput*>(this)))) {
  FInterfaceItems->RegisterInterfaceItem(this, "Disconnect", KXID_DISCONNECT, 1100);
}

// The item list takes and drops references to the input while it hides, so it goes while the
// input is still whole and counted.
bool TCustomSinkInput::BeforeDestruction() {
  // Keeps the count above zero while the list drops its references, so that none of those drops
  // can start the destruction again.
  IncrementRef();
  FInterfaceItems->Free();
  FInterfaceItems = nullptr;
  DecrementRef();
  return true;
}

const TPublishedClass* TCustomSinkInput::PublishedClass() const {
  // Built on the first call and shared by all inputs, derived ones included; their own colour
  // still shows because GetColor is virtual.
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TCustomSinkInput"));
    c.Publish<TCustomSinkInput>()
        .Property("InputIndex", &TCustomSinkInput::GetInputIndex)
        // Reading the source or colour asks the sink, which a const reader cannot do directly.
        .Property("Source",
                  [](const TCustomSinkInput& input) {
                    ComPtr<ISource> source = const_cast<TCustomSinkInput&>(input).GetSource();
                    return ComPtr<IInterface>(source ? QueryAs<IInterface>(source.get()) : nullptr);
                  })
        .Property(
            "Color", TypeInfoColor(),
            [](const TCustomSinkInput& input) { return int32_t(const_cast<TCustomSinkInput&>(input).GetColor()); })
        .Method("Disconnect", &TCustomSinkInput::Disconnect);
    return c;
  }();
  return &cls;
}

bool TCustomSinkInput::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISinkInput::IID) {
    *obj = static_cast<ISinkInput*>(this);
    _AddRef();
    return true;
  }
  if (iid == IKxInterfaceItemList::IID) return FInterfaceItems->QueryInterface(iid, obj) == S_OK;
  return TInterfacedObject::GetOwnInterface(iid, obj);
}

void TCustomSinkInput::Clear() {
  FSink = nullptr;
  FInputIndex = -1;
}

ComPtr<ISource> TCustomSinkInput::GetSource() {
  // An index past the last source is normal and marks a free position: with two sources, index 2
  // gives null.
  if (!FSink || FInputIndex < 0 || FInputIndex >= FSink->GetSourceCount()) return nullptr;
  return FSink->GetSource(FInputIndex);
}

// With two sources, index 1 replaces the second source, while index 2 has none and so appends.
void TCustomSinkInput::ConnectSource(ISource* source) {
  const ComPtr<ISink> sink = GetSink();
  if (!sink) return;
  if (GetSource())
    sink->ReconnectSource(FInputIndex, source);
  else
    sink->ConnectSource(source);
}

void TCustomSinkInput::Disconnect() {
  // Counted for the length of the call, because FSink itself holds no reference.
  const ComPtr<ISink> sink = GetSink();
  if (sink && GetSource()) sink->DisconnectSourceByIndex(FInputIndex);
}

// Null without a sink and also for a sink of another class; both callers then return their empty
// value.
TCustomSink* TSinkInputCustomSink::OwnerSink() const { return dynamic_cast<TCustomSink*>(GetSink().get()); }

TColor TSinkInputCustomSink::GetColor() {
  TCustomSink* sink = OwnerSink();
  return sink ? sink->GetInputColor(GetInputIndex()) : -1;
}

QString TSinkInputCustomSink::GetName(int32_t nDepth, TNameFlags options) {
  TCustomSink* sink = OwnerSink();
  return sink ? sink->GetInputName(GetInputIndex(), nDepth, options) : QString();
}
