/*
 * Keeps viewed marks in a SQLite table through four prepared statements that live as long as the
 * connection. Open builds a TState with the file, table and statements and puts it in FState last;
 * the row methods and RunInTransaction throw EStatusDatabaseError while FState is null. Row writes
 * go through Run, which leaves the statement ready for the next call. Writes made inside
 * RunInTransaction use the same connection and so belong to its transaction.
 */
#include "instrumentmanager/standalone/status_database.h"

#include "core/platform/sqlite_library.h"

namespace {

// The primary key limits each measurement to one row, which the update-or-insert in StoreViewed
// builds on. SQLite does not enforce the VARCHAR lengths, so longer names fit.
constexpr const char* kCreateStatusTable =
    "CREATE TABLE IF NOT EXISTS Measurements( Measurement VARCHAR(100) NOT NULL PRIMARY KEY, "
    "Viewed VARCHAR(1) NOT NULL )";
constexpr const char* kUpdateStatusRow = "UPDATE Measurements SET Viewed = :Viewed WHERE Measurement = :Measurement";
constexpr const char* kInsertStatusRow =
    "INSERT INTO Measurements( Measurement, Viewed) VALUES( :Measurement, :Viewed )";
constexpr const char* kDeleteStatusRow = "DELETE FROM Measurements WHERE Measurement = :Measurement";
constexpr const char* kSelectStatusRows = "SELECT Measurement, Viewed FROM Measurements";

struct TStatusStatement {
  sqlite3_stmt* stmt = nullptr;
  ~TStatusStatement() {
    if (stmt) Sqlite().finalize(stmt);
  }
};

void BindStatusText(sqlite3_stmt* stmt, const char* parameter, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which belong to a local that is gone before the
  // statement runs.
  Sqlite().bind_text(stmt, Sqlite().bind_parameter_index(stmt, parameter), utf8.constData(), int(utf8.size()),
                     SQLITE_TRANSIENT);
}

}  // namespace

struct TStandaloneStatusDatabase::TState {
  QString fileName;
  sqlite3* db = nullptr;
  TStatusStatement update, insert, remove, select;

  // Closes once the statements, destroyed after this body, are finalized.
  ~TState() {
    // Plain close would refuse with SQLITE_BUSY here, since prepared statements still exist at
    // this point.
    if (db) Sqlite().close_v2(db);
  }

  [[noreturn]] void Raise(const QString& what) const {
    // A single arg call fills the three places in one pass, so a "%1" inside the file name is not
    // replaced again. The handle is null when SQLite could not allocate it.
    throw EStatusDatabaseError(QStringLiteral("%1: %2: %3")
                                   .arg(fileName, what, QString::fromUtf8(db ? Sqlite().errmsg(db) : "out of memory")));
  }

  void Exec(const char* sql) {
    if (Sqlite().exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Raise(QString::fromLatin1(sql));
  }

  void Prepare(TStatusStatement& s, const char* sql) {
    if (Sqlite().prepare_v2(db, sql, -1, &s.stmt, nullptr) != SQLITE_OK) Raise(QString::fromLatin1(sql));
  }

  // Runs a statement that gives no rows and makes it ready for the next binding.
  void Run(sqlite3_stmt* stmt) {
    const int rc = Sqlite().step(stmt);
    // Reset before rc is checked, so that a failed statement can be bound again too; SQLite
    // rejects bindings on one that is still in mid-run.
    Sqlite().reset(stmt);
    Sqlite().clear_bindings(stmt);
    if (rc != SQLITE_DONE) Raise(QString::fromUtf8(Sqlite().sql(stmt)));
  }
};

TStandaloneStatusDatabase::TStandaloneStatusDatabase() = default;
TStandaloneStatusDatabase::~TStandaloneStatusDatabase() = default;

bool TStandaloneStatusDatabase::IsOpen() const { return FState != nullptr; }

void TStandaloneStatusDatabase::Open(const QString& folder) {
  // An open database stays as it is even when the folder differs, so changing folders takes a
  // Close first.
  if (FState) return;
  // Held locally until every step has worked: a throw on the way destroys it, which closes the
  // handle that SQLite may return even from a failed open, and IsOpen stays false.
  auto state = std::make_unique<TState>();
  state->fileName =
      folder.endsWith(u'/') ? folder + QLatin1String(kFileName) : folder + u'/' + QLatin1String(kFileName);
  if (QString error; !LoadSqliteLibrary(error))
    throw EStatusDatabaseError(QStringLiteral("%1: open: %2").arg(state->fileName, error));
  if (Sqlite().open_v2(state->fileName.toUtf8().constData(), &state->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                       nullptr) != SQLITE_OK)
    state->Raise(QStringLiteral("open"));
  // Also for a file that exists: an empty or half-made one gets its table instead of failing
  // every later scan.
  state->Exec(kCreateStatusTable);
  // Preparing compiles the SQL against the schema, so the table must exist by now.
  state->Prepare(state->update, kUpdateStatusRow);
  state->Prepare(state->insert, kInsertStatusRow);
  state->Prepare(state->remove, kDeleteStatusRow);
  state->Prepare(state->select, kSelectStatusRows);
  FState = std::move(state);
}

void TStandaloneStatusDatabase::Close() { FState.reset(); }

void TStandaloneStatusDatabase::StoreViewed(const QString& measurement, bool viewed) {
  if (!FState) throw EStatusDatabaseError(QStringLiteral("%1 is not open").arg(QLatin1String(kFileName)));
  const QString flag = viewed ? QStringLiteral("Y") : QStringLiteral("N");
  for (sqlite3_stmt* stmt : {FState->update.stmt, FState->insert.stmt}) {
    BindStatusText(stmt, ":Measurement", measurement);
    BindStatusText(stmt, ":Viewed", flag);
    FState->Run(stmt);
    // SQLite counts matched rows even when the value stays the same. For a stored name the update
    // gives 1 and the loop ends; for a new name it gives 0 and the insert follows.
    if (Sqlite().changes(FState->db) > 0) return;
  }
}

void TStandaloneStatusDatabase::DeleteRow(const QString& measurement) {
  if (!FState) throw EStatusDatabaseError(QStringLiteral("%1 is not open").arg(QLatin1String(kFileName)));
  // A name without a row deletes nothing and raises no error.
  BindStatusText(FState->remove.stmt, ":Measurement", measurement);
  FState->Run(FState->remove.stmt);
}

QList<TStatusRow> TStandaloneStatusDatabase::ReadRows() {
  if (!FState) throw EStatusDatabaseError(QStringLiteral("%1 is not open").arg(QLatin1String(kFileName)));
  sqlite3_stmt* stmt = FState->select.stmt;
  QList<TStatusRow> rows;
  int rc;
  while ((rc = Sqlite().step(stmt)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(Sqlite().column_text(stmt, 0));
    const auto* viewed = reinterpret_cast<const char*>(Sqlite().column_text(stmt, 1));
    // Exactly "Y" reads as viewed; "N" or "Yes" gives false. The name is copied, as SQLite's
    // pointers do not outlast the next step.
    rows.append({QString::fromUtf8(name, Sqlite().column_bytes(stmt, 0)), viewed && viewed[0] == 'Y' && !viewed[1]});
  }
  // Ends the read before the error check, so the shared statement holds no read lock and can run
  // again even after a failure.
  Sqlite().reset(stmt);
  if (rc != SQLITE_DONE) FState->Raise(QString::fromLatin1(kSelectStatusRows));
  return rows;
}

void TStandaloneStatusDatabase::RunInTransaction(const std::function<void()>& work) {
  if (!FState) throw EStatusDatabaseError(QStringLiteral("%1 is not open").arg(QLatin1String(kFileName)));
  // Outside the try, so a failed BEGIN triggers no ROLLBACK. SQLite does not nest transactions: a
  // call from within work raises here.
  FState->Exec("BEGIN");
  try {
    work();
  } catch (...) {
    // The result is ignored, so the caller gets the exception from work and not one about the
    // rollback.
    Sqlite().exec(FState->db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  FState->Exec("COMMIT");
}
