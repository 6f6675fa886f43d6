#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument's standalone log entries as its event stream reports them: a text ID with
// printf-style values and a status word. A wrong or missing part ends the reading with the text
// reached so far and an unknown status; the entry never raises.

#include "instrumentmanager/standalone/standalone_instrument_types.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>

class QJsonValue;

// Fills %s with texts and %d with integers, %% with "%". False, and the format unchanged, when a
// field has no argument, an argument of another type, or the format holds another field.
bool FormatTextChecked(const QString& format, const QVariantList& args, QString& text);

struct TStandaloneLogEntry {
  QString Text;
  TMeasuringStatus Status = msuUnknown;
};

// params: the event's "params"; textOf: the text of a text ID, empty when it has none.
TStandaloneLogEntry ReadStandaloneLogEntry(const QJsonValue& params, const std::function<QString(uint32_t id)>& textOf);
