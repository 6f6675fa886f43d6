/*
 * Joins three kinds of notice about one sink into the two callbacks given at construction. Set
 * moves the reference and the sources-changed subscription but calls neither callback, so its
 * caller refreshes and then calls KeepSourceEvents.
 */
#include "ui/sourcerows/followed_sink.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "objectmodel/items/item_names.h"
#include "signals/custom_sink.h"
#include "signals/events/source_events.h"
#include "ui/sourcerows/source_row_links.h"

TFollowedSink::TFollowedSink(std::function<void()> sourcesChanged, std::function<void()> hiding)
    : FSinkRef(new TObjectRef(nullptr, false), FreeReference),
      FSourceEvents(std::make_unique<TSourceEventsMultiSink>()),
      FSourcesChanged(std::move(sourcesChanged)) {
  FSinkRef->OnObjectHiding = [this, hiding = std::move(hiding)](TObjectRef*) {
    // Both subscriptions end before the row is told, so its handler runs with no events pending
    // from this sink.
    Leave();
    FSourceEvents->DisconnectAll();
    if (hiding) hiding();
  };
  FSourceEvents->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) {
    if (changes & change::General) FSourcesChanged();
  };
}

TFollowedSink::~TFollowedSink() {
  // Handlers are cleared first, so letting go of the sink cannot call back into a row under
  // destruction.
  FSinkRef->OnObjectHiding = nullptr;
  FSourceEvents->OnChangedEvent = nullptr;
  Leave();
  FSourceEvents->DisconnectAll();
  FSinkRef->SetIFace(nullptr);
}

ComPtr<ISink> TFollowedSink::Get() const { return QueryAs<ISink>(FSinkRef->IFace()); }

void TFollowedSink::Leave() {
  if (FEventSink) FEventSink->SourcesChangedEvent.Remove(this, &TFollowedSink::SinkSourcesChanged);
  FEventSink = nullptr;
}

bool TFollowedSink::Set(ISink* value) {
  // Null counts as unchanged only if the reference holds nothing; otherwise the leftover reference
  // is still cleared.
  if (SameObject(FSinkRef->IFace().get(), value) && (value || !FSinkRef->HasRef())) return false;
  Leave();
  try {
    FSinkRef->SetIFace(value);
  } catch (const Exception&) {
    FSinkRef->SetIFace(nullptr);
  }
  FEventSink = value ? SourcesChangedSource(value) : nullptr;
  if (FEventSink) FEventSink->SourcesChangedEvent.Add(this, &TFollowedSink::SinkSourcesChanged);
  return true;
}

void TFollowedSink::SinkSourcesChanged(ISink*) { FSourcesChanged(); }

void TFollowedSink::KeepSourceEvents() { ::KeepSourceEvents(*FSourceEvents, Get().get()); }

void TFollowedSink::DisconnectSource(int32_t index) {
  if (const ComPtr<ISink> sink = Get(); sink && index < sink->GetSourceCount()) sink->DisconnectSourceByIndex(index);
}
