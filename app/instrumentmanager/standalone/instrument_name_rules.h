#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which names and folders the monitor lets a standalone instrument take: no two instruments
// share a name, and none uses a folder that another one holds now or moves to. Comparisons are
// exact, letter case included.

#include <QList>
#include <QString>

#include <functional>

// What another instrument of the monitor claims.
struct TStandaloneFolderClaim {
  QString Name;
  QString MeasurementsPath;
  QString MeasurementsFullPath;
  QString MeasurementsFullPathNext;
};

// folder: the one the instrument would use under that name.
bool IsUniqueStandaloneInstrumentName(const QList<TStandaloneFolderClaim>& others, const QString& name,
                                      const QString& folder);
// The base name, else the base name followed by 1, 2, ... until isUnique accepts it.
QString UniqueStandaloneDefaultName(const QString& base, const std::function<bool(const QString& name)>& isUnique);

// Raise an Exception with KXID_STANDALONE_NAME_INVALID_OR_TAKEN for a name that is no file name
// or is taken, and with KXID_STANDALONE_FOLDER_INVALID_OR_TAKEN for a path with characters not
// allowed in paths or one that is taken.
void CheckStandaloneInstrumentName(const QList<TStandaloneFolderClaim>& others, const QString& name,
                                   const QString& folder);
void CheckStandaloneMeasurementsPath(const QList<TStandaloneFolderClaim>& others, const QString& path,
                                     const std::function<QString()>& folderOf);
