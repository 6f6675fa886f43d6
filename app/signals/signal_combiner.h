#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A group that works out its inputs and outputs by itself whenever a member comes or goes: the
// graph presents its lines, with their sources, as one object of the object scheme this way.

#include "signals/signal_group.h"

class TCustomSignalCombiner : public TCustomSignalGroup {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{DF0C639A-C4E7-47C4-ABA2-B3819CDA7622}");
  static constexpr const char* kClassName = "TCustomSignalCombiner";

  explicit TCustomSignalCombiner(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TCustomSignalCombiner>(); }

  // Inside an update bracket the lists are rebuilt once, when the outermost bracket ends.
  void EndUpdate() override;
  // Inputs: sinks with a source outside; outputs: sources with a sink outside. Outside means
  // neither a member nor contained in one.
  void RebuildInOutputLists();

 protected:
  void ObjectRemoved(IInterface* object, int32_t index) override;

 private:
  void UpdateInOutputLists();
  bool IsInside(IInterface* object);
  bool HasSourceOutside(ISink* sink);
  bool HasSinkOutside(ISource* source);
  void AddOutputsWithSinkOutside(ISourceContainer* container);
  void AddSinksWithSourceOutside(ISinkContainer* container);

  bool FUpdateInOutputListsNeeded = false;
};
