// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the J1939 parameter database "Data.kxr" from the project's INI SPN definition file:
// make_parameter_database <definitions.ini> <database>. The database keeps SQLite's rollback
// journal, so that a read-only folder serves it; it is written beside and renamed into place.
#include "buselements/j1939/j1939_spn_definition.h"
#include "core/resources/mem_ini_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

namespace {

const char* const kParameterDatabaseSchema =
    "CREATE TABLE Sources (SourceID INTEGER PRIMARY KEY, Name STRING);"
    "CREATE TABLE J1939_PGNs (PGN INTEGER PRIMARY KEY, Name STRING, Length INTEGER, Description STRING,"
    " SourceID INTEGER REFERENCES Sources(SourceID));"
    "CREATE TABLE J1939_SPNs (SPN INTEGER, PGN INTEGER REFERENCES J1939_PGNs(PGN), Name STRING, Format STRING,"
    " Position INTEGER, Length INTEGER, Gain FLOAT, Offset FLOAT, Min FLOAT, Max FLOAT, Unit STRING,"
    " Description STRING, PRIMARY KEY (SPN, PGN));"
    "INSERT INTO Sources (SourceID, Name) VALUES (1, 'Lumetra');";

int Fail(sqlite3* db, const QString& what) {
  std::fprintf(stderr, "make_parameter_database: %s: %s\n", what.toUtf8().constData(), db ? sqlite3_errmsg(db) : "");
  sqlite3_close(db);
  return 1;
}

bool Run(sqlite3* db, const char* sql, const std::vector<QString>& texts, const std::vector<double>& numbers) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  int index = 1;
  for (const QString& text : texts) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  }
  for (const double n : numbers) sqlite3_bind_double(statement, index++, n);
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_finalize(statement);
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_parameter_database <definitions.ini> <database>\n");
    return 2;
  }
  const TMemIniFile ini(QString::fromLocal8Bit(argv[1]));
  const QString target = QString::fromLocal8Bit(argv[2]);
  const QString partial = target + QStringLiteral(".partial");
  QFile::remove(partial);
  sqlite3* db = nullptr;
  if (sqlite3_open(partial.toUtf8().constData(), &db) != SQLITE_OK)
    return Fail(db, QStringLiteral("cannot create ") + partial);
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, kParameterDatabaseSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, QStringLiteral("cannot make the tables"));
  const QRegularExpression groupSection(QStringLiteral("^PGN (\\d+)$"));
  for (const QString& section : ini.ReadSections()) {
    const QString description = ini.ReadString(section, QStringLiteral("Description"), QString());
    const QRegularExpressionMatch group = groupSection.match(section);
    if (group.hasMatch()) {
      if (!Run(db, "INSERT INTO J1939_PGNs (Name, Description, PGN, Length, SourceID) VALUES (?, ?, ?, 8, 1)",
               {ini.ReadString(section, QStringLiteral("Name"), QString()), description},
               {group.captured(1).toDouble()}))
        return Fail(db, QStringLiteral("group ") + section);
      continue;
    }
    std::optional<TJ1939SPNDefinition> d = ReadSPNDefinition(ini, section);
    if (!d) return Fail(db, QStringLiteral("the section %1 is no usable parameter").arg(section));
    CompleteSPNDefinitionRange(*d);
    if (!Run(
            db,
            "INSERT INTO J1939_SPNs (Name, Unit, Description, Format, SPN, PGN, Position, Length, Gain, Offset,"
            " Min, Max) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {d->Name, d->Unit, description, QString()},
            {double(d->SPN), double(d->PGN), double(d->Position), double(d->Size), d->Gain, d->Offset, d->Min, d->Max}))
      return Fail(db, QStringLiteral("parameter ") + section);
  }
  // Every parameter's group must be named.
  sqlite3_stmt* orphans = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM J1939_SPNs WHERE PGN NOT IN (SELECT PGN FROM J1939_PGNs)", -1, &orphans,
                     nullptr);
  const bool named = sqlite3_step(orphans) == SQLITE_ROW && sqlite3_column_int(orphans, 0) == 0;
  sqlite3_finalize(orphans);
  if (!named) return Fail(db, QStringLiteral("a parameter's group has no section"));
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, QStringLiteral("cannot commit"));
  sqlite3_close(db);
  QFile::remove(target);
  if (!QFile::rename(partial, target)) return Fail(nullptr, QStringLiteral("cannot rename to ") + target);
  return 0;
}
