#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The log to disk of a meter: while a logging run is on, one CSV file per connected source in
// the chosen folder, named with the run's start time and the source's name, created with its
// header at the source's first data set and extended by one line per data set. A file that
// cannot be created or written is reported to the user once per run and source, after the
// change notification, and tried again at the source's next data set.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QFile;
class QWidget;
class TMessageWindow;

class TMeterLogFiles {
 public:
  TMeterLogFiles();
  ~TMeterLogFiles();

  bool Enabled() const { return FEnabled; }
  const QString& Path() const { return FPath; }
  const QString& FileNamePrefix() const { return FFileNamePrefix; }
  // Asks for the folder through the dialog presenter; false (nothing changed) when cancelled.
  bool Start(QWidget* parent, int32_t sourceCount);
  // Starts a run in folder at the time now, one empty entry per source.
  void StartIn(const QString& folder, const QDateTime& now, int32_t sourceCount);
  void Stop();
  // An empty entry for a source connected while logging.
  void AppendEntry();
  // Closes and drops a disconnecting source's entry; later entries move up.
  void RemoveEntry(int32_t index);
  bool FileOpen(int32_t index) const;

  // Appends a line to the source's file, creating it with the header first when needed. A
  // failure is told to the user later, once per run and source; false then.
  bool WriteLine(int32_t index, const QString& sourceName, const QStringList& header, const QStringList& fields);

  // Delivers the reports still waiting in the queue (the event loop does so by itself).
  void DeliverPendingReports();

  // The file of a source in the run: folder, "/", prefix, name with " " and "/" as "_", ".csv".
  QString FileName(const QString& sourceName) const;

 private:
  struct TEntry {
    std::unique_ptr<QFile> File;
    bool Reported = false;
  };
  void CreateFile(TEntry& entry, const QString& sourceName, const QStringList& header);
  void ReportLater(TEntry& entry, const QString& message);

  bool FEnabled = false;
  QString FPath;
  QString FFileNamePrefix;
  std::vector<TEntry> FEntries;
  std::unique_ptr<TMessageWindow> FMessages;
};

// The fields of a log line.
// A date-time in days since 1899-12-30 as "yyyy-mm-dd hh:nn:ss.zzz" with the application's
// decimal separator and the user's time separator; empty for 0 and below.
QString MeterLogTimeStamp(double dateTime);
// General format with 15 significant digits in the application's number format.
QString MeterLogNumber(double value);
// A text between apostrophes; commas become blanks so the columns stay in place.
QString MeterLogText(const QString& text);
// The warning text with commas as blanks.
QString MeterLogWarning(const QString& warning);
// The time separator of the user's locale (":" when the locale's time format has none).
QChar UserTimeSeparator();
