/*
 * Checks the status database by writing through TStandaloneStatusDatabase and reading the file
 * back with Python's sqlite3, a reader that shares no code with the class. Each test works on
 * status.db in a temporary folder of its own. Where Python reads, the database is closed or
 * destroyed first, so the comparison sees what a finished writer leaves behind. The failure tests
 * look at the message, at IsOpen and at whether the object can still be used.
 */
#include "instrumentmanager/standalone/status_database.h"

#include "core/platform/sqlite_library.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The status database as Python's sqlite3 reads it: the table's statement, then name=flag rows.
QString StatusDatabaseByPython(const QString& folder) {
  // Errors of the script come ahead of its rows in the result, so a failing reader shows its own
  // message in the comparison. A Python that cannot be started also gives "python did not finish",
  // because waitForFinished returns false then too.
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LUMETRA_STANDALONE_READERS "/read_status_db.py"),
                                                    folder + QStringLiteral("/status.db")});
  if (!python.waitForFinished(10000)) return QStringLiteral("python did not finish");
  return QString::fromUtf8(python.readAllStandardError() + python.readAllStandardOutput()).trimmed();
}

// Compared character by character with what the file holds, so even a changed space in the
// statement fails the tests.
const QString kStatusTable = QStringLiteral(
    "CREATE TABLE Measurements( Measurement VARCHAR(100) NOT NULL PRIMARY KEY, Viewed VARCHAR(1) NOT NULL )");

TEST(StandaloneStatusDatabase, StoresViewedMarksThatPythonReads) {
  QTemporaryDir folder;
  {
    TStandaloneStatusDatabase db;
    db.Open(folder.path());
    db.StoreViewed(QStringLiteral("2023-11-05T13:15:30Z_123456.kxs"), true);
    db.StoreViewed(QStringLiteral("2023-11-05T13:20:00Z_000001.kxs"), false);
    db.StoreViewed(QStringLiteral("gone.kxs"), true);
    // A second mark of one name updates its row.
    db.StoreViewed(QStringLiteral("2023-11-05T13:15:30Z_123456.kxs"), false);
    // Both surviving rows end with the opposite of their first mark (Y to N, N to Y), so an insert
    // that ignored an existing name would show.
    db.StoreViewed(QStringLiteral("2023-11-05T13:20:00Z_000001.kxs"), true);
    db.DeleteRow(QStringLiteral("gone.kxs"));
    // Deleting a name without a row must pass without an exception.
    db.DeleteRow(QStringLiteral("never there.kxs"));
  }
  EXPECT_EQ(StatusDatabaseByPython(folder.path()), kStatusTable + QStringLiteral("\n"
                                                                                 "2023-11-05T13:15:30Z_123456.kxs=N\n"
                                                                                 "2023-11-05T13:20:00Z_000001.kxs=Y"));

  TStandaloneStatusDatabase reopened;
  reopened.Open(folder.path());
  const QList<TStatusRow> rows = reopened.ReadRows();
  ASSERT_EQ(rows.size(), 2);
  // Each row is checked by its name, so the test does not depend on the order in which ReadRows
  // returns them.
  for (const TStatusRow& row : rows)
    EXPECT_EQ(row.Viewed, row.Measurement.startsWith(u"2023-11-05T13:20")) << row.Measurement.toStdString();
}

TEST(StandaloneStatusDatabase, AnEmptyFileGetsItsTable) {
  QTemporaryDir folder;
  // SQLite takes a file of zero bytes as a new database, so the table must be created although the
  // file already exists.
  QFile empty(folder.filePath(QStringLiteral("status.db")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();

  TStandaloneStatusDatabase db;
  db.Open(folder.path());
  EXPECT_TRUE(db.ReadRows().isEmpty());
  db.StoreViewed(QStringLiteral("a.kxs"), true);
  db.Close();
  EXPECT_EQ(StatusDatabaseByPython(folder.path()), kStatusTable + QStringLiteral("\na.kxs=Y"));
}

TEST(StandaloneStatusDatabase, AFileThatIsNoDatabaseFailsWithItsReason) {
  QTemporaryDir folder;
  QFile text(folder.filePath(QStringLiteral("status.db")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // SQLite looks at a file's header on first access, not when the handle is opened, so Open has to
  // read from the file to fail here.
  text.write(QByteArray(4096, 'x'));
  text.close();

  TStandaloneStatusDatabase db;
  try {
    db.Open(folder.path());
    FAIL() << "opened";
  } catch (const EStatusDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("not a database"))) << e.what();
  }
  EXPECT_FALSE(db.IsOpen());
  EXPECT_THROW(db.StoreViewed(QStringLiteral("a.kxs"), true), EStatusDatabaseError);
}

// SQLite is opened with the first database: where it is missing, opening says so, leaves no
// file and nothing open, and closing is safe.
TEST(StandaloneStatusDatabase, AMissingSqliteLibraryFailsTheOpeningWithItsReason) {
  QTemporaryDir folder;
  const std::string installed = ReplaceSqliteLibraryFileName("libsqlite3-absent.so.0");
  QString message;
  TStandaloneStatusDatabase db;
  try {
    db.Open(folder.path());
  } catch (const EStatusDatabaseError& e) {
    message = e.Message();
  }
  // Put back before the checks, because the same object opens the real library further down.
  ReplaceSqliteLibraryFileName(installed);
  EXPECT_EQ(message, folder.filePath(QStringLiteral("status.db")) +
                         QStringLiteral(": open: \"libsqlite3-absent.so.0\" could not be loaded"));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("status.db"))));
  db.Close();
  db.Open(folder.path());
  EXPECT_TRUE(db.IsOpen()) << "found once it is there";
}

TEST(StandaloneStatusDatabase, ATransactionThatRaisesWritesNothing) {
  QTemporaryDir folder;
  TStandaloneStatusDatabase db;
  db.Open(folder.path());
  db.StoreViewed(QStringLiteral("kept.kxs"), true);
  // The exception must reach the caller unchanged, and both steps must be undone: "kept.kxs" comes
  // back and "new.kxs" never appears.
  EXPECT_THROW(db.RunInTransaction([&] {
    db.DeleteRow(QStringLiteral("kept.kxs"));
    db.StoreViewed(QStringLiteral("new.kxs"), false);
    throw Exception(QStringLiteral("scan failed"));
  }),
               Exception);
  // SQLite does not nest transactions, so this one works only if the failed one was really ended.
  db.RunInTransaction([&] { db.StoreViewed(QStringLiteral("second.kxs"), false); });
  db.Close();
  EXPECT_EQ(StatusDatabaseByPython(folder.path()), kStatusTable + QStringLiteral("\nkept.kxs=Y\nsecond.kxs=N"));
}

}  // namespace
