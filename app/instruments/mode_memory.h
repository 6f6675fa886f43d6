#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a valid instrument remembers per measuring mode, restored when the mode returns,
// and their stored form ("MSSB", "MSSS"): a count, 16 bytes per element, then the channel and
// trigger-input counts of the instrument that wrote it (little-endian).

#include "core/objects/shared_records.h"
#include "signals/settings/settings_objects.h"

#include <QByteArray>
#include <QList>

struct TSettingsMemElement {
  int32_t nChannelIndex = -1;  // -1 the instrument, then channels, then trigger inputs
  THWTR htKind = htHW;
  TSettingIndex Setting = 0;
  int64_t nValue = 0;
  friend bool operator==(const TSettingsMemElement&, const TSettingsMemElement&) = default;
};
using TSettingsStack = QList<TSettingsMemElement>;

QByteArray EncodeModeMemory(const TSettingsStack& stack, int32_t channelCount, int32_t triggerInputCount);
// The elements for an instrument of the given counts: channels it lacks are dropped, trigger
// inputs it has follow its channels. A chunk shorter than its count says gives nothing; an
// element of no setting, kind or index of the instrument is dropped.
TSettingsStack DecodeModeMemory(const QByteArray& data, int32_t channelCount, int32_t triggerInputCount);
