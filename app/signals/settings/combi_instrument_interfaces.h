#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A combined instrument: several whole instruments that measure as one, with one channel list,
// one trigger and one time axis. The main window builds it, the object tree adds members, and
// the instrument menu and information pages list and remove them.

#include "core/objects/interfaces.h"

#include <cstdint>
#include <vector>

class IInstrument;

class ICombiInstrument : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{3E901B7C-FC52-4E4C-BF2B-1BEFA29FD808}");
  virtual ComPtr<IInstrument> GetInstrument(int32_t index) = 0;
  virtual int32_t GetInstrumentCount() = 0;
  virtual bool CanAdd(IInstrument* AInstrument) = 0;
  virtual void Add(IInstrument* AInstrument) = 0;
  // All or none; empties the list when they were added.
  virtual bool AddMultiple(std::vector<ComPtr<IInterface>>& AInstrumentList) = 0;
  // Lets the member go; none for an index out of range.
  virtual ComPtr<IInstrument> Extract(int32_t nIndex) = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Finds the order of the members' coupling boards and configures them.
  virtual void UpdateCouplerChain() = 0;

 protected:
  ~ICombiInstrument() = default;
};
