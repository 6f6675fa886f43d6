#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The information text of a node of the instrument tree: a server with its addresses, versions
// and description, an instrument with its serial number, calibration date and parts, or an
// access point of an instrument.

#include <QString>

struct TInstrumentNode;

struct TInstrumentNodeInfo {
  QString TraceValue;  // the kind of node, for the usage trace; empty for a node without information
  QString Text;
};

TInstrumentNodeInfo InstrumentNodeInfo(const TInstrumentNode& node);
