#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The viewed marks of a standalone instrument's local measurements: the SQLite file "status.db"
// in its folder with the one table Measurements (Measurement, Viewed "Y" or "N"). Opened by the
// folder scan, closed before a folder move. Main thread only.

#include "core/objects/exception.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A statement or the file failed; the text names the file and SQLite's reason.
class EStatusDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

struct TStatusRow {
  QString Measurement;
  bool Viewed = false;
};

class TStandaloneStatusDatabase {
 public:
  static constexpr const char* kFileName = "status.db";

  TStandaloneStatusDatabase();
  ~TStandaloneStatusDatabase();
  TStandaloneStatusDatabase(const TStandaloneStatusDatabase&) = delete;
  TStandaloneStatusDatabase& operator=(const TStandaloneStatusDatabase&) = delete;

  bool IsOpen() const;
  // Opens "status.db" in the folder, creating the file and its table as needed; does nothing
  // while open.
  void Open(const QString& folder);
  void Close();

  void StoreViewed(const QString& measurement, bool viewed);
  void DeleteRow(const QString& measurement);
  QList<TStatusRow> ReadRows();
  // Runs the work as one transaction: all of it is written, or none when it raises.
  void RunInTransaction(const std::function<void()>& work);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};
