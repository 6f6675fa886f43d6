#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Fetching one measurement file of a standalone instrument, run on the "Network" pool with the
// instrument's background session: the body goes into a temporary file beside the local file,
// which becomes the local file only when the whole body of a successful answer to the request
// itself is in and on the disk; a redirect counts as refused and is not followed.

#include <QString>

#include <cstdint>
#include <functional>

class THTTPSessionZephlyn;

// The local file name with its extension replaced by ".tmp".
QString MeasurementTemporaryFileName(const QString& localFile);
// The received part, 0 to 1; 0 while the total is not known.
double MeasurementDownloadProgress(int64_t received, int64_t total);

// Posts the progress, 0 first; false from it cancels the transfer. A 403 logs in anew and fetches
// once more into the emptied file. Raises an Exception when it fails: a refused or incomplete
// answer deletes the temporary file, a failed request keeps it for the next download, and an
// existing local file is never replaced.
void DownloadMeasurementFile(THTTPSessionZephlyn& session, const QString& url, const QString& localFile,
                             const std::function<bool(double progress)>& progress);
