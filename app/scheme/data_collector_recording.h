#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a data collector's recording: the stamp of a record, the file-name prefix that
// the numbered ".kxo" files share and the recording index (".kxidx") that lists them.

#include <QString>

// "yyyymmdd_hhmmss" of a date-time in days since 1899-12-30.
QString RecordingStamp(double dateTime);
// stamp + "_" + the collector's name + "_", with the characters a file name cannot hold as "_".
QString RecordingFilePrefix(const QString& stamp, const QString& collectorName);
// The numbered data file: prefix + six digits + ".kxo".
QString RecordingDataFileName(const QString& prefix, uint32_t number);
// The folder of automatically saved data-collector files exists.
bool RecordingFolderExists();
