#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The panels of a standalone instrument and of the monitor of all of them: their lists of
// measurements and event actions as list rows, every other item as usual.

class IInterface;
class QWidget;

void BuildStandaloneInstrumentEditRows(IInterface* AObject, QWidget* AParent);
// With an instrument column in the measurements list.
void BuildStandaloneInstrumentsMonitorEditRows(IInterface* AObject, QWidget* AParent);

// Registers the builders for the classes of the standalone instrument and of the monitor, by the
// identifiers those classes report.
void RegisterStandaloneInstrumentControls();
