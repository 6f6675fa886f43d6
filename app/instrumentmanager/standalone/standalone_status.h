#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The status symbols that standalone instruments and their monitor show before their names, and
// what an instrument's name tells of its model.

#include "instrumentmanager/standalone/standalone_instrument_types.h"

#include <QList>
#include <QString>

#include <cstdint>

// Empty for 0, the symbol for 1, the symbol and the count in brackets for more.
QString StatusCountText(int32_t count, QChar symbol);

struct TStandaloneInstrumentStatus {
  TStandaloneInstrumentState State = sisInit;
  TStandaloneInstrumentMode Mode = simInstrument;
  bool Measuring = false;
  TMeasuringStatus MeasuringStatus = msuUnknown;
  int32_t UnviewedCount = 0;
};

QString StandaloneInstrumentStatusPrefix(const TStandaloneInstrumentStatus& status);

// The monitor's prefix from its instruments (their State and Measuring count) and the unviewed
// measurements of all of them.
QString StandaloneMonitorStatusPrefix(const QList<TStandaloneInstrumentStatus>& instruments, int32_t unviewedCount);

// The hardware library's product identifier of the model that the instrument's name names.
uint32_t StandaloneProductID(const QString& name);
