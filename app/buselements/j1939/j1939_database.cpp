/*
 * Runs the SQL behind the parameter chooser: it opens a connection, builds the filtered list
 * query, looks up chosen parameters and imports INI definitions. OpenFile or OpenTemporary has to
 * succeed first, since QueryRows, FindSPNs and ImportSPNsFromINI throw while FDatabase is null.
 * Both kinds of connection offer the same table names, so the queries run unchanged on either; the
 * import needs the writable one from OpenTemporary. Statements go through TJ1939Statement, which
 * turns a failing SQLite call into EJ1939Database with SQLite's own message.
 */
#include "buselements/j1939/j1939_database.h"

#include "core/platform/sqlite_library.h"
#include "core/resources/data_files.h"
#include "core/resources/mem_ini_file.h"
#include "objectmodel/routines/general_routines.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <variant>

namespace {

// The columns every parameter database provides (the temporary tables have exactly these).
struct TJ1939TableColumns {
  const char* table;
  std::vector<const char*> columns;
};
const TJ1939TableColumns kJ1939Tables[] = {
    {"Sources", {"SourceID", "Name"}},
    {"J1939_PGNs", {"PGN", "Name", "Length", "Description", "SourceID"}},
    {"J1939_SPNs",
     {"SPN", "PGN", "Name", "Format", "Position", "Length", "Gain", "Offset", "Min", "Max", "Unit", "Description"}},
};

// The key (SPN, PGN) lets one SPN occur in several groups but refuses a second row for the same
// pair. Source 2 has to exist here because ImportSPNsFromINI files its new groups under that
// number.
const char* const kJ1939TemporarySchema =
    "CREATE TEMP TABLE Sources (SourceID INTEGER PRIMARY KEY, Name STRING);"
    "CREATE TEMP TABLE J1939_PGNs (PGN INTEGER PRIMARY KEY, Name STRING, Length INTEGER, Description STRING,"
    " SourceID INTEGER REFERENCES Sources(SourceID));"
    "CREATE TEMP TABLE J1939_SPNs (SPN INTEGER, PGN INTEGER REFERENCES J1939_PGNs(PGN), Name STRING,"
    " Format STRING, Position INTEGER, Length INTEGER, Gain FLOAT, Offset FLOAT, Min FLOAT, Max FLOAT,"
    " Unit STRING, Description STRING, PRIMARY KEY (SPN, PGN));"
    "INSERT INTO Sources (SourceID, Name) VALUES (2, 'Local user');";

// The message is read from the connection, so this has to run before the handle is closed; the
// open methods therefore raise inside their try block and close in the catch. A null handle means
// SQLite could not even allocate the connection.
[[noreturn]] void RaiseDatabaseError(sqlite3* db, const QString& context) {
  throw EJ1939Database(QStringLiteral("J1939 parameter database: %1: %2")
                           .arg(context, QString::fromUtf8(db ? Sqlite().errmsg(db) : "out of memory")));
}

// Has to come before the first call through Sqlite() in both open methods, as those calls go to
// the library loaded here.
void RequireSqlite(const QString& context) {
  QString error;
  if (!LoadSqliteLibrary(error))
    throw EJ1939Database(QStringLiteral("J1939 parameter database: %1: %2").arg(context, error));
}

using TSQLValue = TJ1939SQLValue;

// A prepared statement that finalises itself.
class TJ1939Statement {
 public:
  // When preparing fails the destructor does not run, but SQLite then leaves FStatement null, so
  // there is nothing to finalise.
  TJ1939Statement(sqlite3* db, const QString& sql) : FDatabase(db) {
    const QByteArray text = sql.toUtf8();
    if (Sqlite().prepare_v2(db, text.constData(), int(text.size()), &FStatement, nullptr) != SQLITE_OK)
      RaiseDatabaseError(db, QStringLiteral("cannot prepare a query"));
  }
  ~TJ1939Statement() { Sqlite().finalize(FStatement); }
  TJ1939Statement(const TJ1939Statement&) = delete;
  TJ1939Statement& operator=(const TJ1939Statement&) = delete;

  // The index counts from 1, as SQLite numbers its parameters. The alternative held by the variant
  // picks the bind call.
  void Bind(int index, const TSQLValue& value) {
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<int64_t>(&value))
      rc = Sqlite().bind_int64(FStatement, index, *i);
    else if (const auto* d = std::get_if<double>(&value))
      rc = Sqlite().bind_double(FStatement, index, *d);
    else {
      const QByteArray text = std::get<QString>(value).toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the UTF-8 buffer is gone when this
      // block ends, long before the statement is stepped.
      rc = Sqlite().bind_text(FStatement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) RaiseDatabaseError(FDatabase, QStringLiteral("cannot bind a value"));
  }
  // Element 0 goes to parameter 1, so the vector must follow the order of the marks in the SQL.
  void BindAll(const std::vector<TSQLValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) Bind(int(i) + 1, values[i]);
  }
  // True while a row is there.
  bool Step() {
    // An INSERT that succeeds yields SQLITE_DONE and so returns false; failure, including a lock
    // that outlasts the busy timeout, is reported by the exception and not by the result.
    const int rc = Sqlite().step(FStatement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) RaiseDatabaseError(FDatabase, QStringLiteral("a query failed"));
    return false;
  }
  // SQLite refuses to bind to a statement that has been stepped and not reset, so a reused
  // statement comes through here first. Clearing sets the parameters to NULL, so no value of the
  // previous round can linger.
  void Reset() {
    Sqlite().reset(FStatement);
    Sqlite().clear_bindings(FStatement);
  }
  bool IsNull(int column) const { return Sqlite().column_type(FStatement, column) == SQLITE_NULL; }
  int64_t Integer(int column, int64_t defaultValue = 0) const {
    return IsNull(column) ? defaultValue : Sqlite().column_int64(FStatement, column);
  }
  double Float(int column, double defaultValue) const {
    return IsNull(column) ? defaultValue : Sqlite().column_double(FStatement, column);
  }
  // The text is fetched before its byte count, since column_text may convert the value and the
  // count must be that of the UTF-8 form. NULL gives a null string.
  QString Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(Sqlite().column_text(FStatement, column));
    return text ? QString::fromUtf8(text, Sqlite().column_bytes(FStatement, column)) : QString();
  }

 private:
  sqlite3* FDatabase;
  sqlite3_stmt* FStatement = nullptr;
};

void ExecuteScript(sqlite3* db, const char* sql, const QString& context) {
  if (Sqlite().exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseDatabaseError(db, context);
}

void CheckTables(sqlite3* db) {
  for (const TJ1939TableColumns& table : kJ1939Tables) {
    TJ1939Statement info(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    info.Bind(1, QString::fromLatin1(table.table));
    QStringList present;
    while (info.Step()) present << info.Text(0);
    for (const char* column : table.columns)
      if (!present.contains(QLatin1String(column), Qt::CaseInsensitive))
        throw EJ1939Database(QStringLiteral("J1939 parameter database: the table %1 lacks the column %2.")
                                 .arg(QLatin1String(table.table), QLatin1String(column)));
  }
}

// LIKE pattern that matches part literally anywhere in a text (with ESCAPE '\').
QString ContainsPattern(const QString& part) {
  // The part 50%_a becomes %50\%\_a%: the outer signs are wildcards, the escaped ones plain
  // characters. The backslash needs escaping too, being the escape character itself.
  QString escaped;
  for (const QChar c : part) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) escaped += QLatin1Char('\\');
    escaped += c;
  }
  return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The terms of one side of the refresh, joined by AND, with their bound values in order.
struct TJ1939Condition {
  QStringList terms;
  std::vector<TSQLValue> values;

  // IFNULL matters for the negated form: LIKE on a NULL name gives NULL, NOT keeps it NULL, and
  // the row would vanish although its name does not contain the part. The column text goes into
  // the SQL as it is, so it must come from the code and not from the user.
  void AddLike(const QString& column, const QString& part, bool negative) {
    values.push_back(ContainsPattern(part));
    const QString like = QStringLiteral("IFNULL(%1, '') LIKE ? ESCAPE '\\'").arg(column);
    terms << (negative ? QStringLiteral("NOT (%1)").arg(like) : like);
  }
  // Writes one mark per number, so three numbers give "S.SPN IN (?,?,?)". The marks are
  // positional: values must grow in the same order as terms, here as in AddLike.
  void AddIn(const QString& column, const std::vector<int64_t>& numbers, bool negative) {
    QStringList marks;
    for (const int64_t n : numbers) {
      marks << QStringLiteral("?");
      values.push_back(n);
    }
    terms << QStringLiteral("%1 %2 (%3)")
                 .arg(column, negative ? QStringLiteral("NOT IN") : QStringLiteral("IN"), marks.join(QLatin1Char(',')));
  }
  QString Where() const { return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(" AND "); }
};

}  // namespace

TJ1939Database::~TJ1939Database() { Close(); }

// Clearing the pointer makes a second call harmless, as when the destructor follows. close_v2
// postpones the real closing while statements are still open.
void TJ1939Database::Close() {
  if (FDatabase) Sqlite().close_v2(FDatabase);
  FDatabase = nullptr;
}

// The fallback path need not exist; it gives OpenFile a definite name to report.
QString TJ1939Database::ParameterDatabaseFileName() {
  const QString name = QStringLiteral("Data.kxr");
  const QString found = FindDataFile(name);
  return found.isEmpty() ? QDir(QFileInfo(ModuleFileName()).absolutePath()).filePath(name) : found;
}

bool TJ1939Database::DatabasePresent() { return QFileInfo(ParameterDatabaseFileName()).isFile(); }

void TJ1939Database::OpenFile(const QString& fileName) {
  if (!QFileInfo(fileName).isFile())
    throw EJ1939Database(QStringLiteral("J1939 parameter database: the file %1 does not exist.").arg(fileName));
  RequireSqlite(QStringLiteral("cannot open %1").arg(fileName));
  sqlite3* db = nullptr;
  // A connection serves one thread: SQLite need not lock it for every call.
  const int rc =
      Sqlite().open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite may hand out a handle even when opening fails, so the catch closes it on that path too;
  // closing null does nothing. Opening reads little of the file, so one that is no database may
  // first fail in CheckTables.
  try {
    if (rc != SQLITE_OK) RaiseDatabaseError(db, QStringLiteral("cannot open %1").arg(fileName));
    // A query waits up to half a second for another process's lock before it fails as busy.
    Sqlite().busy_timeout(db, 500);
    // Comes before the first query so that views and other schema items of the file cannot call
    // SQL functions that are not marked innocuous.
    ExecuteScript(db, "PRAGMA trusted_schema = OFF", QStringLiteral("cannot open %1").arg(fileName));
    CheckTables(db);
  } catch (...) {
    Sqlite().close_v2(db);
    throw;
  }
  // The previous connection is given up here, after the new one has passed its checks.
  Close();
  FDatabase = db;
}

// Each successful call starts with fresh tables, so definitions imported through the previous
// connection are gone afterwards.
void TJ1939Database::OpenTemporary() {
  RequireSqlite(QStringLiteral("cannot make the temporary database"));
  sqlite3* db = nullptr;
  const int rc = Sqlite().open_v2(
      ":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr);
  try {
    if (rc != SQLITE_OK) RaiseDatabaseError(db, QStringLiteral("cannot make the temporary database"));
    ExecuteScript(db, kJ1939TemporarySchema, QStringLiteral("cannot make the temporary tables"));
  } catch (...) {
    Sqlite().close_v2(db);
    throw;
  }
  Close();
  FDatabase = db;
}

// Example: "engine - 190" gives the SPN side "name LIKE ? AND S.SPN NOT IN (?)" with the values
// %engine% and 190, and the PGN side the same tests on P.Name and P.PGN. The number is thus tried
// as an SPN on one side and as a PGN on the other.
std::optional<TJ1939RefreshStatement> BuildJ1939RefreshStatement(const QString& filterText, bool onlyPreferred,
                                                                 const std::vector<uint32_t>& preferredPGNs) {
  TJ1939Condition spnSide, pgnSide;
  if (onlyPreferred) {
    const std::vector<int64_t> preferred(preferredPGNs.begin(), preferredPGNs.end());
    if (preferred.empty()) return std::nullopt;  // an empty list matches nothing
    spnSide.AddIn(QStringLiteral("S.PGN"), preferred, false);
    pgnSide.AddIn(QStringLiteral("P.PGN"), preferred, false);
  }
  if (!filterText.isEmpty()) {
    std::vector<int64_t> included, excluded;
    bool negative = false;
    for (const QString& raw : filterText.split(QLatin1Char(' '))) {
      const QString part = raw.trimmed();
      // A minus sign negates when it stands alone. "-5" is read as the integer -5 and "-abc" as a
      // part of a name.
      if (part == QLatin1String("-")) {
        negative = true;
        continue;
      }
      bool isNumber = false;
      // Digits too large for 64 bits fail to parse and are treated as a name part.
      const int64_t number = part.toLongLong(&isNumber, 10);
      if (isNumber) {
        (negative ? excluded : included).push_back(number);
      } else {
        spnSide.AddLike(QStringLiteral("S.Name"), part, negative);
        pgnSide.AddLike(QStringLiteral("P.Name"), part, negative);
      }
      negative = false;
    }
    // Numbers are gathered over the whole filter and added as one list, which makes them
    // alternatives: "190 191" accepts either. Separate terms would be joined by AND and match
    // nothing. Name parts, in contrast, must all match.
    if (!included.empty()) {
      pgnSide.AddIn(QStringLiteral("P.PGN"), included, false);
      spnSide.AddIn(QStringLiteral("S.SPN"), included, false);
    }
    if (!excluded.empty()) {
      pgnSide.AddIn(QStringLiteral("P.PGN"), excluded, true);
      spnSide.AddIn(QStringLiteral("S.SPN"), excluded, true);
    }
  }
  // The union of the SPN rows and group headers under the SPN-side condition, and of the group
  // headers and their SPN rows under the PGN-side condition.
  const QString header = QStringLiteral("P.PGN, 0, 'PGN ' || P.PGN || ': ' || IFNULL(P.Name, ''), '', P.Description");
  // Has the five columns of the header row in the same order, as UNION requires. The header
  // carries SPN 0, so sorting by the first two columns puts it above the parameters of its group.
  const QString spnRow = QStringLiteral("S.PGN, S.SPN, S.Name, S.Unit, S.Description");
  // This join drops a parameter whose PGN has no group row; the first SELECT reads J1939_SPNs
  // alone and can still list it, without a header.
  const QString joined = QStringLiteral(" FROM J1939_SPNs S JOIN J1939_PGNs P ON P.PGN = S.PGN");
  TJ1939RefreshStatement statement;
  // UNION also removes duplicates, so a row found through both sides is listed once.
  statement.SQL = QStringLiteral(
                      "SELECT %1 FROM J1939_SPNs S%2 UNION SELECT %3%4%2 UNION SELECT %3 FROM J1939_PGNs P%5"
                      " UNION SELECT %1%4%5 ORDER BY 1, 2")
                      .arg(spnRow, spnSide.Where(), header, joined, pgnSide.Where());
  // Each side's condition appears in two of the four SELECTs, the SPN side in the first two, so
  // its values are repeated in that order. With two values per side, eight are bound.
  for (const std::vector<TSQLValue>* side : {&spnSide.values, &spnSide.values, &pgnSide.values, &pgnSide.values})
    statement.Values.insert(statement.Values.end(), side->begin(), side->end());
  return statement;
}

std::vector<TJ1939ChooserRow> TJ1939Database::QueryRows(const QString& filterText, bool onlyPreferred,
                                                        const std::vector<uint32_t>& preferredPGNs) {
  if (!FDatabase) throw EJ1939Database(QStringLiteral("J1939 parameter database: not open."));
  const std::optional<TJ1939RefreshStatement> statement =
      BuildJ1939RefreshStatement(filterText, onlyPreferred, preferredPGNs);
  if (!statement) return {};
  TJ1939Statement query(FDatabase, statement->SQL);
  query.BindAll(statement->Values);
  std::vector<TJ1939ChooserRow> rows;
  while (query.Step())
    rows.push_back(
        {uint32_t(query.Integer(0)), uint32_t(query.Integer(1)), query.Text(2), query.Text(3), query.Text(4)});
  return rows;
}

// Rows come back as stored: neither the test of UsableSPNDefinition nor the completion of the
// range is applied here. Pairs without a row are skipped, so the result can be shorter than the
// input.
std::vector<TJ1939SPNDefinition> TJ1939Database::FindSPNs(std::vector<TJ1939Pair> pairs) {
  if (!FDatabase) throw EJ1939Database(QStringLiteral("J1939 parameter database: not open."));
  std::sort(pairs.begin(), pairs.end());
  // unique removes neighbours that are equal, which is why the sort comes first.
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  TJ1939Statement query(FDatabase,
                        QStringLiteral("SELECT PGN, SPN, Name, Position, Length, Gain, Offset, Min, Max, Unit"
                                       " FROM J1939_SPNs WHERE PGN = ?1 AND SPN = ?2"));
  std::vector<TJ1939SPNDefinition> found;
  for (const auto& [pgn, spn] : pairs) {
    query.Reset();
    query.Bind(1, int64_t(pgn));
    query.Bind(2, int64_t(spn));
    if (!query.Step()) continue;
    TJ1939SPNDefinition d;
    d.PGN = pgn;
    d.SPN = spn;
    d.Name = query.Text(2);
    d.Position = query.Integer(3);
    d.Size = query.Integer(4);
    // A NULL gain becomes 1 so that the raw value passes unscaled; 0 would flatten it.
    d.Gain = query.Float(5, 1);
    d.Offset = query.Float(6, 0);
    d.Min = query.Float(7, 0);
    d.Max = query.Float(8, 0);
    d.Unit = query.Text(9);
    found.push_back(d);
  }
  return found;
}

void TJ1939Database::ImportSPNsFromINI(const TMemIniFile& ini) {
  if (!FDatabase) throw EJ1939Database(QStringLiteral("J1939 parameter database: not open."));
  const QStringList sections = ini.ReadSections();
  if (sections.isEmpty()) return;
  TJ1939Statement findPGN(FDatabase, QStringLiteral("SELECT 1 FROM J1939_PGNs WHERE PGN = ?1"));
  TJ1939Statement insertPGN(FDatabase,
                            QStringLiteral("INSERT INTO J1939_PGNs (PGN, Name, SourceID) VALUES (?1, ?2, ?3)"));
  TJ1939Statement insertSPN(FDatabase,
                            QStringLiteral("INSERT INTO J1939_SPNs (SPN, PGN, Name, Format, Position, Length, Gain,"
                                           " Offset, Min, Max, Unit, Description)"
                                           " VALUES (?1, ?2, ?3, '', ?4, ?5, ?6, ?7, ?8, ?9, ?10, '')"));
  for (const QString& section : sections) {
    uint32_t pgn = 0, spn = 0;
    if (!ParseJ1939SectionName(section, pgn, spn)) continue;
    findPGN.Reset();
    findPGN.Bind(1, int64_t(pgn));
    // The PGN is the primary key, so its group is inserted once and later sections find it. This
    // happens before the definition is read: a section named "61444.190" whose definition is
    // unusable still leaves the group 61444.
    if (!findPGN.Step()) {
      insertPGN.Reset();
      // The name is stored as an empty text, and the chooser shows the header as "PGN 61444: ".
      insertPGN.BindAll({int64_t(pgn), QString(), int64_t(2)});
      insertPGN.Step();
    }
    std::optional<TJ1939SPNDefinition> d = ReadSPNDefinition(ini, section);
    if (!d) continue;
    CompleteSPNDefinitionRange(*d);
    insertSPN.Reset();
    // The order follows the marks of insertSPN, SPN before PGN, unlike the section name and
    // TJ1939Pair. A pair that already has a row breaks the primary key and makes Step throw.
    insertSPN.BindAll(
        {int64_t(spn), int64_t(pgn), d->Name, d->Position, d->Size, d->Gain, d->Offset, d->Min, d->Max, d->Unit});
    insertSPN.Step();
  }
}
