#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The folder where the saving benchmarks write, beside their peers: LUMETRA_BENCH_DIR, else the
// temporary folder, so that a run can be pointed at the disk it is to measure.

#include <QString>

// A template for QTemporaryDir, "<folder>/<name>-XXXXXX".
QString BenchFolderTemplate(const char* name);

// Writes back everything the folder's file system holds, so that a timed write starts with
// nothing else to write back.
void WriteBackAll(const QString& folder);
