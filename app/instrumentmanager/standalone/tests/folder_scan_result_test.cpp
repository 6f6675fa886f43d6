#include "instrumentmanager/standalone/folder_scan_result.h"

#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/status_database.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

struct TScanResultFixture {
  TScanResultFixture() : list(new TMeasurements(nullptr)) {
    list->RunAfterConstruction();
    db.Open(folder.path());
  }
  void Apply(const QStringList& names) {
    list->HoldChanges();
    ApplyFolderScanResult(db, *list, names, [this](const QString& name) {
      list->AddMeasurement(name)->SetLocal(true);
      registered << name;
    });
    list->ReleaseChanges();
  }
  QTemporaryDir folder;
  TStandaloneStatusDatabase db;
  ComPtr<TMeasurements> list;
  QStringList registered;
};

TEST(StandaloneFolderScanResult, MarksFromTheTableAndStaleRowsDeleted) {
  TScanResultFixture f;
  f.db.StoreViewed(QStringLiteral("b.kxs"), true);
  f.db.StoreViewed(QStringLiteral("c.kxs"), false);
  f.db.StoreViewed(QStringLiteral("gone.kxs"), true);
  f.Apply({QStringLiteral("c.kxs"), QStringLiteral("a.kxs"), QStringLiteral("b.kxs")});

  EXPECT_EQ(f.registered, QStringList({QStringLiteral("a.kxs"), QStringLiteral("b.kxs"), QStringLiteral("c.kxs")}));
  ASSERT_EQ(f.list->GetMeasurementsCount(), 3);
  const bool viewed[] = {false, true, false};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.list->GetMeasurement(i)->GetViewed(), viewed[i]) << i;
    EXPECT_TRUE(f.list->GetMeasurement(i)->GetLocal()) << i;
  }
  QStringList rows;
  for (const TStatusRow& row : f.db.ReadRows()) rows << row.Measurement;
  rows.sort();
  EXPECT_EQ(rows, QStringList({QStringLiteral("b.kxs"), QStringLiteral("c.kxs")}));
}

TEST(StandaloneFolderScanResult, AnEmptyFolderEmptiesTheTable) {
  TScanResultFixture f;
  f.db.StoreViewed(QStringLiteral("gone.kxs"), true);
  f.Apply({});
  EXPECT_EQ(f.list->GetMeasurementsCount(), 0);
  EXPECT_TRUE(f.db.ReadRows().isEmpty());
}

}  // namespace
