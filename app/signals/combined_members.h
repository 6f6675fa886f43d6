#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instruments a combined instrument is made of, as the hardware library's device list
// describes them. The instrument binding installs the lookup at start-up; until then every
// instrument counts as a single one.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

struct TCombinedMember {
  uint32_t SerialNumber = 0;
  QString Name;
  QString NameShort;
  uint32_t OscilloscopeChannelCount = 0;
};

// The members of the device-list entry with the serial number, in the list's order; empty when
// there is no such entry or it is a single instrument.
using TCombinedMembersLookup = std::function<QList<TCombinedMember>(uint32_t serialNumber)>;

void SetCombinedMembersLookup(TCombinedMembersLookup lookup);
QList<TCombinedMember> GetCombinedMembers(uint32_t serialNumber);
