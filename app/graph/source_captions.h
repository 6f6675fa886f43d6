#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Captions of sources and traces as graphs show them.

#include "core/objects/kx_object.h"

#include <QString>

class ISink;
class ISource;

// The source's name at the depth with the options; empty without a source.
QString GetSourceCaption(ISource* ASource, int32_t nDepth, TNameFlags Options);
// The captions of the sink's sources (alias, else short name, with number), joined by "versus".
QString GetSinkCaption(ISink* ASink);
// "first versus second", as captions name one signal shown against another.
QString JoinedByVersus(const QString& first, const QString& second);
// The source's unit; empty for none.
// Interface of this area; no caller in the program yet.
QString GetSourceUnit(ISource* ASource);
