#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Source warning flags: measured data marks samples that reached the lowest (8) or highest (16)
// raw value of the instrument's range; 32 marks data computed from such data upstream. These
// routines read the flags of a source, follow its sinks' sources to the channels and name the
// channels concerned in a hint text. Everything is off while DetectClipping is.

#include "core/objects/interfaces.h"

#include <QList>
#include <QString>

class IChannel;
class ISource;

using TChannelArray = QList<ComPtr<IChannel>>;

uint32_t GetSourceWarningFlags(ISource* ASource);
bool HasSourceWarning(ISource* ASource);
// Appends the channels reachable from the object (itself, or upstream through sinks), each once.
void CollectChannels(IInterface* AObject, TChannelArray& AChannels);
TChannelArray GetChannels(const QList<ComPtr<ISource>>& ASources);
// The warning channels joined by " and "; when none warns, all channels joined by " or ".
QString GetSourcesWarningText(const QList<ComPtr<ISource>>& ASources);
QString GetSourceWarningText(ISource* ASource);
