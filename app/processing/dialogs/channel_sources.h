#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How the tool dialogs find what measures a channel: the channel itself, or, when a data
// collector records it, the collector's first output (so a streaming recording is measured).

#include "core/objects/interfaces.h"

class IChannel;
class ISource;

ComPtr<ISource> FindRecordingSource(IChannel* channel);
// The source is the channel or its recording source.
bool IsChannelSource(ISource* source, IChannel* channel);
