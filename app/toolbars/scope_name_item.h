#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channel's name on its toolbar, with the channel's connector image: dragged to place the
// channel elsewhere, clicked to show it in a graph. It reads the name again when the channel
// reports a new name or alias, and is enabled while the channel is on or can be switched on.

#include "toolbars/scope_item_bases.h"

#include <memory>

class TSourceEventsSingleSink;

class TItemScopeName : public TKxToolbarItem, public TScopeNextFollower {
  Q_OBJECT

 public:
  explicit TItemScopeName(QObject* owner = nullptr);
  ~TItemScopeName() override;
  void Bind(IInterface* object) override;
  void SetScopeHW(IScopeHW* value) override;

 protected:
  void ObjectGone() override { SetScopeHW(nullptr); }
  int ScopeHWNextChanged(TSettingMask changes) override;

 private:
  void ReadCaption();

  std::unique_ptr<TSourceEventsSingleSink> FEventSink;
};
