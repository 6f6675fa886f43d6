#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings keys of the JSON data file: the supported settings of instruments, their
// triggers and channels, and the visible property items of sources and containers.

class IChannel;
class IInstrument;
class IInterface;
class TJSONTextWriter;

void WriteInstrumentSettingKeys(TJSONTextWriter& json, IInstrument* instrument);
void WriteChannelSettingKeys(TJSONTextWriter& json, IChannel* channel);
// Raises EConvertError for a value that does not fit its property's kind.
void WritePropertyItemKeys(TJSONTextWriter& json, IInterface* object);
