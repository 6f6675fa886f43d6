#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sink a sources row shows, followed for the row: a reference that lets go when the sink
// hides, the sink's sources-changed event, and the change events of exactly its direct sources.
// Every change ends in one callback the row refreshes from.

#include "core/objects/interfaces.h"

#include <functional>
#include <memory>

class ISink;
class TCustomSink;
class TObjectRef;
class TSourceEventsMultiSink;

class TFollowedSink {
 public:
  // sourcesChanged: the sink's sources, or the general state of one of them, changed.
  // hiding: the sink is going away; the row's events on it are already left.
  TFollowedSink(std::function<void()> sourcesChanged, std::function<void()> hiding);
  ~TFollowedSink();
  TFollowedSink(const TFollowedSink&) = delete;
  TFollowedSink& operator=(const TFollowedSink&) = delete;

  ComPtr<ISink> Get() const;
  // Follows value from now on; false, and nothing changed, when it is already the one followed.
  bool Set(ISink* value);
  // Holds the events of the sink's current direct sources only; without a sink, none.
  void KeepSourceEvents();
  void DisconnectSource(int32_t index);

 private:
  void SinkSourcesChanged(ISink* sink);
  void Leave();

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FSinkRef;
  std::unique_ptr<TSourceEventsMultiSink> FSourceEvents;
  TCustomSink* FEventSink = nullptr;  // whose sources-changed event is followed
  std::function<void()> FSourcesChanged;
};
