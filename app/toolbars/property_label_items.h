#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Channel properties shown on the channel toolbar as labelled items with their value: bandwidth,
// probe, probe gain and a demo channel's signal type and source. Each item finds its property
// on the channel by name and exists only for channels that have it.

#include "coregui/uibase/property_toolbar_item.h"
#include "toolbars/instrument_items.h"

#include <QStringList>

class IScopeHW;

class TKxPropertyToolbarLabelItemScope : public TKxPropertyTBItemShortCaption, public TInstrumentItemBinding {
  Q_OBJECT

 public:
  // propertyIDs: the names under which channels publish the interface item the item shows; a
  // channel's first one that it has counts.
  TKxPropertyToolbarLabelItemScope(QStringList propertyIDs, QObject* owner = nullptr);
  ~TKxPropertyToolbarLabelItemScope() override;

  // Null before binding and once the channel has gone.
  ComPtr<IScopeHW> ScopeHW() const;
  // Raises for a channel without the property, and when a bound item is set back to none.
  virtual void SetScopeHW(IScopeHW* value);

  bool Supports(IInterface* object) override;
  void Bind(IInterface* object) override;

 private:
  QStringList FPropertyIDs;
};

class TKxPropertyToolbarLabelItemBandwidth : public TKxPropertyToolbarLabelItemScope {
  Q_OBJECT
 public:
  explicit TKxPropertyToolbarLabelItemBandwidth(QObject* owner = nullptr);
};

class TKxPropertyToolbarLabelItemProbe : public TKxPropertyToolbarLabelItemScope {
  Q_OBJECT
 public:
  explicit TKxPropertyToolbarLabelItemProbe(QObject* owner = nullptr);
};

class TKxPropertyToolbarLabelItemProbeGain : public TKxPropertyToolbarLabelItemScope {
  Q_OBJECT
 public:
  explicit TKxPropertyToolbarLabelItemProbeGain(QObject* owner = nullptr);
};

class TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo : public TKxPropertyToolbarLabelItemScope {
  Q_OBJECT
 public:
  explicit TKxPropertyToolbarLabelItemSignalTypeAndSourceDemo(QObject* owner = nullptr);
};
