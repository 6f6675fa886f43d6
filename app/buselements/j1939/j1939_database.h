#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The J1939 parameter database over SQLite: the program's read-only "Data.kxr" beside the
// executable, or a chooser's private in-memory database of temporary tables that INI definition
// files are imported into. Every statement binds its values.

#include "buselements/j1939/j1939_spn_definition.h"
#include "core/objects/exception.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
class TMemIniFile;

// Any failure of the database: a file that is no parameter database, a locked one, a statement
// that fails. The message says which.
class EJ1939Database : public Exception {
 public:
  using Exception::Exception;
};

// One row of the chooser: an SPN, or with SPN 0 the header of its group.
struct TJ1939ChooserRow {
  uint32_t PGN = 0;
  uint32_t SPN = 0;
  QString Name;
  QString Unit;
  QString Description;
};

using TJ1939Pair = std::pair<uint32_t, uint32_t>;  // PGN, SPN

using TJ1939SQLValue = std::variant<int64_t, double, QString>;

// The chooser's refresh as SQL with the values it binds in order; none when nothing can match
// (the preferred-only box with an empty list). Space-separated filter parts: "-" negates the next
// part, integers select SPN and PGN numbers, other parts match names literally (ASCII letters
// without regard to case). With onlyPreferred only the listed groups count.
struct TJ1939RefreshStatement {
  QString SQL;
  std::vector<TJ1939SQLValue> Values;
};
std::optional<TJ1939RefreshStatement> BuildJ1939RefreshStatement(const QString& filterText, bool onlyPreferred,
                                                                 const std::vector<uint32_t>& preferredPGNs);

class TJ1939Database {
 public:
  TJ1939Database() = default;
  ~TJ1939Database();
  TJ1939Database(const TJ1939Database&) = delete;
  TJ1939Database& operator=(const TJ1939Database&) = delete;

  // "Data.kxr" in the first of the program's data folders that holds it, else beside the program.
  static QString ParameterDatabaseFileName();
  static bool DatabasePresent();

  // Opens a parameter database read-only and checks its tables and columns; on failure the
  // database stays as it was.
  void OpenFile(const QString& fileName);
  // Replaces the connection by a private in-memory one with the three tables as temporary
  // tables and the source (2, "Local user").
  void OpenTemporary();
  bool IsOpen() const { return FDatabase != nullptr; }

  // The chooser's rows of the refresh statement, ordered by PGN and SPN.
  std::vector<TJ1939ChooserRow> QueryRows(const QString& filterText, bool onlyPreferred,
                                          const std::vector<uint32_t>& preferredPGNs);
  // The definitions of the pairs that have a row, ordered by PGN and SPN, each pair once.
  std::vector<TJ1939SPNDefinition> FindSPNs(std::vector<TJ1939Pair> pairs);
  // Adds the usable sections of an INI SPN definition file, with a group row for every new PGN.
  void ImportSPNsFromINI(const TMemIniFile& ini);

  sqlite3* Handle() const { return FDatabase; }

 private:
  void Close();

  sqlite3* FDatabase = nullptr;
};
