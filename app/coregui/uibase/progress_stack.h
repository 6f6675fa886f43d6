#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A stack of progress objects in push order, the top last. It holds no progress; it watches each
// one it holds for its end, and lives as long as any of them stands on it.

#include "coregui/uibase/progress.h"
#include "core/objects/hide_object.h"

#include <vector>

class TProgressStack : public TInterfacedObject, public virtual IProgressStack {
 public:
  TProgressStack() = default;

  // The same progress may stand on the stack several times.
  void Push(IProgress* AProgress) override;
  ComPtr<IProgress> Pop() override;
  ComPtr<IProgress> Peek() override;
  // Takes every occurrence of the progress off the stack.
  void Remove(IProgress* AProgress);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  bool Holds(IInterface* AIdentity) const;
  void Release(IProgress* AProgress);
  void ProgressDestroyed(IInterface* ASender);

  std::vector<IInterface*> FList;  // identities, not counted
};
