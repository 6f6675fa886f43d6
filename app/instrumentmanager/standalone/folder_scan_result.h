#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the end of a folder scan does on the main thread: the found files become local
// measurements and the status table is brought in line with them, in one transaction of the
// status database. The caller holds the changes of the lists that the registration fills.

#include <QStringList>

#include <functional>

class TMeasurementsBase;
class TStandaloneStatusDatabase;

// Registers each name through registerLocal in name order (so each lands at the end of the
// sorted list), sets the viewed marks of the rows found in the list and deletes the other rows.
// A measurement without a row stays unviewed.
void ApplyFolderScanResult(TStandaloneStatusDatabase& db, TMeasurementsBase& list, QStringList names,
                           const std::function<void(const QString& name)>& registerLocal);
