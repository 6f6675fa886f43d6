#include "instrumentmanager/standalone/folder_scan_result.h"

#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/status_database.h"

#include <algorithm>

void ApplyFolderScanResult(TStandaloneStatusDatabase& db, TMeasurementsBase& list, QStringList names,
                           const std::function<void(const QString& name)>& registerLocal) {
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return CompareMeasurementNames(a, b) < 0; });
  db.RunInTransaction([&] {
    for (const QString& name : names) registerLocal(name);
    QStringList stale;
    for (const TStatusRow& row : db.ReadRows()) {
      if (const ComPtr<IMeasurement> measurement = list.MeasurementByName(row.Measurement))
        measurement->SetViewed(row.Viewed);
      else
        stale << row.Measurement;
    }
    for (const QString& name : stale) db.DeleteRow(name);
  });
}
