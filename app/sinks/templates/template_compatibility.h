#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether an instrument can run a measurement template unchanged: the template's stored
// instrument, channel and trigger settings are applied to the instrument and compared with
// what it settles on.

#include <QString>

class IInstrument;
class IInstrumentSettings;
class IChannelSettings;
class IInstrumentTriggerSettings;
class IChannelTriggerSettings;

// Changes the instrument's settings, so it is only ever given a clone. A template without an
// instrument is compatible; one that cannot be opened or stores no instrument settings is not.
// Errors while the stored settings load pass out.
bool IsTemplateCompatible(const QString& wsFilename, IInstrument* AInstrument);

// The comparisons, instrument side first, template side second.
bool InstrumentSettingsMatch(IInstrumentSettings* AInstrument, IInstrumentSettings* ATemplate);
bool TriggerSettingsMatch(IInstrumentTriggerSettings* AInstrument, IInstrumentTriggerSettings* ATemplate);
// bAllowDCVFallback: an instrument channel on DC coupling satisfies a template channel on AC.
bool ChannelSettingsMatch(IChannelSettings* AInstrument, IChannelSettings* ATemplate, bool bAllowDCVFallback);
bool ChannelTriggerSettingsMatch(IChannelTriggerSettings* AInstrument, IChannelTriggerSettings* ATemplate);
