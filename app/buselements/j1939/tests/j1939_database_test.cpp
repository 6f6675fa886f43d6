/*
 * Tests the J1939 parameter database: filtering the chooser's rows, finding chosen parameters,
 * refusing unusable files and importing INI definitions. The filter test runs a Python script over
 * the same file and compares its rows with those of QueryRows, so the expected rows come from a
 * second implementation of the rules. The fixture gives its tests a fresh database file in a
 * temporary folder, already open. The other tests make their own files, and two of them check that
 * a failed opening leaves the earlier database in use.
 */
#include "buselements/j1939/j1939_database.h"
#include "buselements/j1939/tests/j1939_database_fixture.h"

#include "core/platform/sqlite_library.h"
#include "core/resources/mem_ini_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The chooser's rows computed in Python from the tables' contents with string tests, as the
// refresh is meant to select them; argv: database, preferred PGNs ("" for none, "-" for the
// preferred-only box with an empty list), then the filter texts.
const char* const kChooserReference = R"py(
import json, sqlite3, sys
con = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
pgns = {p: (n or "", d) for p, n, d in con.execute("SELECT PGN, Name, Description FROM J1939_PGNs")}
spns = [(p, s, n or "", u, d) for p, s, n, u, d in con.execute("SELECT PGN, SPN, Name, Unit, Description FROM J1939_SPNs")]
def lower(t): return "".join(c.lower() if c.isascii() else c for c in t)
def integer(t):
    try: return int(t, 10)
    except ValueError: return None
def header(p): return (p, 0, "PGN %d: %s" % (p, pgns[p][0]), "", pgns[p][1])
def rows(text, preferred):
    spn_terms, pgn_terms = [], []
    if preferred is not None:
        spn_terms.append(lambda s: s[0] in preferred); pgn_terms.append(lambda p: p in preferred)
    included, excluded, negative = [], [], False
    for part in (text.split(" ") if text else []):
        part = part.strip()
        if part == "-": negative = True; continue
        n = integer(part)
        if n is not None: (excluded if negative else included).append(n)
        else:
            want = not negative
            spn_terms.append(lambda s, q=lower(part), w=want: (q in lower(s[2])) == w)
            pgn_terms.append(lambda p, q=lower(part), w=want: (q in lower(pgns[p][0])) == w)
        negative = False
    if included:
        pgn_terms.append(lambda p: p in included); spn_terms.append(lambda s: s[1] in included)
    if excluded:
        pgn_terms.append(lambda p: p not in excluded); spn_terms.append(lambda s: s[1] not in excluded)
    found = set()
    for s in spns:
        if all(t(s) for t in spn_terms):
            found.add(s)
            if s[0] in pgns: found.add(header(s[0]))
    for p in pgns:
        if all(t(p) for t in pgn_terms):
            found.add(header(p))
            found.update(s for s in spns if s[0] == p)
    return sorted(found, key=lambda r: (r[0], r[1]))
preferred = None if sys.argv[2] == "" else [int(p) for p in sys.argv[2].split(",") if p != "-"]
print(json.dumps({t: rows(t, preferred) for t in sys.argv[3:]}))
)py";

// Runs the reference once for all filter texts and returns an object with one array of rows per
// text, keyed by the text itself. An empty preferred argument reaches the script as an empty
// string, which it reads as no restriction.
QJsonObject PythonChooserRows(const QString& database, const QString& preferred, const QStringList& filters) {
  QProcess python;
  python.start(QStringLiteral("python3"),
               QStringList{QStringLiteral("-c"), QString::fromUtf8(kChooserReference), database, preferred} + filters);
  EXPECT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // json.dumps writes non-ASCII characters as escapes, so names with umlauts arrive intact
  // whatever the output encoding of Python. Output that does not parse gives an empty object, and
  // the row comparisons then fail for texts that select rows.
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Brings the rows into the shape of the script's output. A null unit or description becomes JSON
// null, as Python's None does, while an empty string stays a string, so the comparison tells the
// two apart. The numbers go through qint64, which holds the whole range of uint32_t.
QJsonArray RowsAsJson(const std::vector<TJ1939ChooserRow>& rows) {
  QJsonArray result;
  for (const TJ1939ChooserRow& r : rows)
    result.append(QJsonArray{qint64(r.PGN), qint64(r.SPN), r.Name, r.Unit.isNull() ? QJsonValue() : QJsonValue(r.Unit),
                             r.Description.isNull() ? QJsonValue() : QJsonValue(r.Description)});
  return result;
}

class J1939DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    fileName = folder.filePath(QStringLiteral("Data.kxr"));
    ASSERT_TRUE(MakeJ1939TestDatabase(fileName));
    database.OpenFile(fileName);
  }
  // Declared before the database, so it is destroyed after it: the connection is closed by the
  // time the folder is removed.
  QTemporaryDir folder;
  QString fileName;
  TJ1939Database database;
};

// A lone "-" negates the part after it, numbers are alternatives and texts must all match. "speed
// - cruise 190" selects parameter 190 in groups 61444 and 65265 and the whole group 190, each with
// its header. In "ENGINE -cruise" the dash is part of the searched text. The double space in
// "engine  torque" makes an empty part, which each name contains. Only ASCII letters ignore case,
// so "öltemperatur" does not find the name with the capital Ö.
const QStringList kJ1939FilterTexts = {
    QStringLiteral("speed - cruise 190"),
    QStringLiteral("61444"),
    QStringLiteral("driver's"),
    QStringLiteral("%"),
    QStringLiteral("_"),
    QStringLiteral("\\"),
    QStringLiteral("100%"),
    QStringLiteral("-"),
    QStringLiteral("- -"),
    QStringLiteral("öltemperatur"),
    QStringLiteral("Öltemperatur"),
    QStringLiteral("ENGINE -cruise"),
    QStringLiteral("engine  torque"),
    QStringLiteral("- 190 speed"),
    QStringLiteral("fuel - 183"),
    QString(),
};

TEST_F(J1939DatabaseTest, RefreshSelectsTheRowsTheFilterTextDescribes) {
  // Three settings: no restriction, two preferred groups, and the restriction with an empty list,
  // which must select nothing. The "-" stands for that empty list, because an empty argument
  // already means no restriction.
  const struct {
    QString preferredArgument;
    bool onlyPreferred;
    std::vector<uint32_t> preferred;
  } lists[] = {
      {QString(), false, {}}, {QStringLiteral("61444,65265"), true, {61444, 65265}}, {QStringLiteral("-"), true, {}}};
  for (const auto& list : lists) {
    const QJsonObject expected = PythonChooserRows(fileName, list.preferredArgument, kJ1939FilterTexts);
    for (const QString& text : kJ1939FilterTexts) {
      // For the text "61444" without restriction this gives seven rows: the header and four
      // parameters of group 61444, and parameter 61444 of group 65266 with its header.
      const QJsonArray rows = RowsAsJson(database.QueryRows(text, list.onlyPreferred, list.preferred));
      EXPECT_EQ(rows, expected.value(text).toArray())
          << "filter \"" << text.toStdString() << "\", preferred " << list.preferredArgument.toStdString() << "\n"
          << QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString();
    }
  }
}

TEST_F(J1939DatabaseTest, FindsTheChosenParametersOnceEachInGroupOrder) {
  // Six pairs give three results: {65265, 190} is asked for twice, {61444, 0} names a group header
  // and no parameter, and {1, 1} does not exist. The results come in order of the group number,
  // not in the order of the request.
  const std::vector<TJ1939SPNDefinition> found =
      database.FindSPNs({{65265, 190}, {61444, 190}, {61444, 0}, {65265, 190}, {61443, 91}, {1, 1}});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(std::make_pair(found[0].PGN, found[0].SPN), std::make_pair(61443u, 91u));
  EXPECT_EQ(found[1].Name, QStringLiteral("Engine Speed"));
  EXPECT_EQ(found[1].Position, 24);
  EXPECT_EQ(found[1].Size, 16);
  EXPECT_DOUBLE_EQ(found[1].Gain, 0.125);
  EXPECT_DOUBLE_EQ(found[1].Max, 8031.875);
  EXPECT_EQ(found[1].Unit, QStringLiteral("rpm"));
  // NULL columns read as the defaults of the INI keys.
  EXPECT_EQ(std::make_pair(found[2].PGN, found[2].SPN), std::make_pair(65265u, 190u));
  // SQLite reads a NULL number as 0, and a gain of 0 would turn each raw value into the bare
  // offset, so the gain needs a default of its own.
  EXPECT_DOUBLE_EQ(found[2].Gain, 1);
  EXPECT_DOUBLE_EQ(found[2].Offset, 0);
  EXPECT_DOUBLE_EQ(found[2].Max, 0);
  EXPECT_TRUE(found[2].Unit.isEmpty());
}

// Beyond about a thousand pairs one OR chain would exceed SQLite's expression depth.
TEST_F(J1939DatabaseTest, FindsAChoiceOfManyPairs) {
  std::vector<TJ1939Pair> pairs;
  // The pairs run from 61444.0 to 61444.4999, and the script defines four of them: 190, 512, 513
  // and 899.
  for (uint32_t spn = 0; spn < 5000; ++spn) pairs.push_back({61444, spn});
  EXPECT_EQ(database.FindSPNs(pairs).size(), 4u);
}

TEST_F(J1939DatabaseTest, ReadsTheFileWithoutChangingItOrWritingBesideIt) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bytes are taken after the fixture has opened the database, so the comparison below covers
  // the queries, the refused DELETE and the change to temporary tables.
  const QByteArray before = file.readAll();
  file.close();
  database.QueryRows(QStringLiteral("speed"), false, {});
  database.FindSPNs({{61444, 190}});
  // The connection is read-only, whoever runs the program.
  EXPECT_EQ(sqlite3_exec(database.Handle(), "DELETE FROM J1939_SPNs", nullptr, nullptr, nullptr), SQLITE_READONLY);
  TJ1939Database temporary;
  temporary.OpenTemporary();
  // The same object leaves the file for temporary tables, which must not write into the file or
  // its folder either.
  database.OpenTemporary();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  // A journal or other side file of SQLite would show up as a second entry here.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Data.kxr")});
}

TEST(J1939Database, RefusesFilesThatAreNoParameterDatabaseAndKeepsTheOpenOne) {
  QTemporaryDir folder;
  const QString good = folder.filePath(QStringLiteral("good.kxr"));
  ASSERT_TRUE(MakeJ1939TestDatabase(good));
  const QString text = folder.filePath(QStringLiteral("text.kxr"));
  QFile(text).open(QIODevice::WriteOnly);
  {
    // The inner scope closes the file and so flushes its text before the database code reads it.
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write("no database at all, but long enough to be read as a header by SQLite ............");
  }
  const QString partial = folder.filePath(QStringLiteral("partial.kxr"));
  {
    // This is a valid SQLite file with all three table names, but J1939_SPNs ends after the Name
    // column. Looking for the tables alone would accept it, so the refusal depends on the columns.
    sqlite3* db = nullptr;
    sqlite3_open(partial.toUtf8().constData(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE Sources (SourceID INTEGER, Name STRING);"
        "CREATE TABLE J1939_PGNs (PGN INTEGER, Name STRING, Length INTEGER, Description STRING, SourceID INTEGER);"
        "CREATE TABLE J1939_SPNs (SPN INTEGER, PGN INTEGER, Name STRING)",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  TJ1939Database database;
  database.OpenFile(good);
  for (const QString& bad : {text, partial, folder.filePath(QStringLiteral("missing.kxr"))}) {
    try {
      database.OpenFile(bad);
      // Reached only when OpenFile accepts a bad file, since the exception skips this line.
      ADD_FAILURE() << bad.toStdString();
    } catch (const EJ1939Database& e) {
      EXPECT_FALSE(e.Message().isEmpty());
    }
    // Checked after each refusal: the parameter is still found, so the failed opening has not
    // replaced or closed the good database.
    EXPECT_EQ(database.FindSPNs({{61444, 190}}).size(), 1u) << bad.toStdString();
  }
}

// SQLite is opened with the first database: where it is missing, opening says so and the open
// database stays.
TEST(J1939Database, AMissingSqliteLibraryFailsTheOpeningAndKeepsTheOpenOne) {
  QTemporaryDir folder;
  const QString good = folder.filePath(QStringLiteral("good.kxr"));
  ASSERT_TRUE(MakeJ1939TestDatabase(good));
  TJ1939Database database;
  database.OpenFile(good);
  // The library name is shared by the whole process and the call returns the previous one. The
  // good database has to be open before this point, because openings after it look for a library
  // that does not exist.
  const std::string installed = ReplaceSqliteLibraryFileName("libsqlite3-absent.so.0");
  QStringList messages;
  // The order matters for the expected list: first the message for a file, then the one for the
  // temporary database. A message is added only on an exception, so two entries show that both
  // openings failed.
  for (const bool temporary : {false, true}) {
    try {
      TJ1939Database other;
      temporary ? other.OpenTemporary() : other.OpenFile(good);
    } catch (const EJ1939Database& e) {
      messages << e.Message();
    }
  }
  // Restored before the checks, so that later tests in the same process find the library again.
  ReplaceSqliteLibraryFileName(installed);
  const QString missing = QStringLiteral("\"libsqlite3-absent.so.0\" could not be loaded");
  EXPECT_EQ(
      messages,
      QStringList({QStringLiteral("J1939 parameter database: cannot open %1: %2").arg(good, missing),
                   QStringLiteral("J1939 parameter database: cannot make the temporary database: %1").arg(missing)}));
  EXPECT_EQ(database.FindSPNs({{61444, 190}}).size(), 1u);
}

TEST(J1939Database, TemporaryTablesTakeTheUsableSectionsOfADefinitionFile) {
  QTemporaryDir folder;
  const QString iniName = folder.filePath(QStringLiteral("spns.ini"));
  {
    QFile f(iniName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three sections are usable: 61444.190, 4294967295.12 and 65266.183. The others fail on the
    // form of their name, on a number beyond 32 bits (4294967296 is one too many), on an infinite
    // gain, or on a field outside the 64 data bits: position 60 with size 8 would end at bit 68.
    f.write(
        "[61444.190]\nName=Engine Speed\nPosition=24\nSize=16\nGain=0.125\nMax=8031.875\nUnit=rpm\n"
        "[61444]\nName=one part\nSize=8\n"
        "[1.2.3]\nName=three parts\n"
        "[x.5]\nName=no number\n"
        "[4294967296.1]\nName=beyond 32 bits\n"
        "[65265.80]\nName=too wide\nSize=80\n"
        "[65265.81]\nName=past the data\nPosition=60\nSize=8\n"
        "[65265.82]\nName=negative\nPosition=-8\nSize=8\n"
        "[65265.83]\nName=endless\nSize=8\nGain=inf\n"
        "[4294967295.12]\nName=twelve bits\nSize=12\nUnit=no unit at all ((\n"
        "[65266.183]\nName=Fuel Rate\nSize=16\nGain=x\n");
  }
  TJ1939Database database;
  database.OpenTemporary();
  database.ImportSPNsFromINI(TMemIniFile(iniName));
  const std::vector<TJ1939SPNDefinition> found = database.FindSPNs(
      {{61444, 190}, {65265, 80}, {65265, 81}, {65265, 82}, {65265, 83}, {4294967295u, 12}, {65266, 183}});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].Name, QStringLiteral("Engine Speed"));
  EXPECT_DOUBLE_EQ(found[1].Gain, 1);  // no number: the default
  EXPECT_EQ(found[2].SPN, 12u);
  // The section gives no Max, so the limit follows from the size: 12 bits reach 2^12 - 1 = 4095.
  EXPECT_DOUBLE_EQ(found[2].Max, 4095);
  EXPECT_TRUE(found[2].Unit.isEmpty());
  // Groups made by the import have no name.
  const std::vector<TJ1939ChooserRow> rows = database.QueryRows(QStringLiteral("4294967295"), false, {});
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].Name, QStringLiteral("PGN 4294967295: "));
  // The four refused sections of 65265 still leave the group itself in the table.
  EXPECT_EQ(database.QueryRows(QStringLiteral("65265"), false, {}).size(), 1u);  // the header alone
}

}  // namespace
