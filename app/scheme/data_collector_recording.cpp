/*
 * Saves a data collector's buffer as one file of a numbered series and keeps the series listed in
 * an index. Each save derives the stamp, prefix and number, writes the index entry, and then saves
 * the object under a temporary alias. The free functions build the names, so the existence check,
 * the index and the saved file agree on them. The counter ties successive saves together and moves
 * on after a save has returned.
 */
#include "scheme/data_collector_recording.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/data_collector_folder.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/uibase/message_dialogs.h"
#include "scheme/data_collector.h"
#include "signals/outputs.h"
#include "sinks/files/object_file_routines.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <cmath>
#include <exception>

QString RecordingStamp(double dateTime) {
  const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  // The day fraction becomes milliseconds, so 1.5 gives "18991231_120000"; a value that is not
  // finite gives the base date itself.
  const double ms = std::isfinite(dateTime) ? std::round(dateTime * 86400000.0) : 0;
  return base.addMSecs(qint64(ms)).toString(QStringLiteral("yyyyMMdd_hhmmss"));
}

QString RecordingFilePrefix(const QString& stamp, const QString& collectorName) {
  QString name = collectorName;
  name.replace(u' ', u'_').replace(u'/', u'_');
  return stamp + u'_' + name + u'_';
}

// Number 7 becomes "000007"; padding keeps names in numeric order up to 999999, after which they
// grow longer.
QString RecordingDataFileName(const QString& prefix, uint32_t number) {
  return prefix + QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')) + QStringLiteral(".kxo");
}

bool RecordingFolderExists() {
  const QString folder = GetDataCollectorAutoSavePath();
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

void TIODataCollector::SaveToDisk() {
  QString folder = GetDataCollectorAutoSavePath();
  if (!folder.endsWith(u'/')) folder += u'/';
  const QString stamp = RecordingStamp(Output()->GetDateTime());
  // The collector's name is the section, so collectors that share a stamp keep separate entries in
  // one index.
  const QString section = GetName(0, TNameFlags(0));
  const QString prefix = RecordingFilePrefix(stamp, section);
  TMemIniFile index(folder + stamp + QStringLiteral(".kxidx"));
  // Two records that start within one second share the stamp: the later one goes on after the
  // files of the earlier instead of replacing them.
  if (QFileInfo::exists(folder + RecordingDataFileName(prefix, FSaveToDiskCounter))) {
    FSaveToDiskCounter =
        std::max<uint32_t>(FSaveToDiskCounter, uint32_t(std::max(index.ReadInteger(section, "FileCount", 0), 0)));
    while (QFileInfo::exists(folder + RecordingDataFileName(prefix, FSaveToDiskCounter))) ++FSaveToDiskCounter;
  }
  index.WriteString(section, QStringLiteral("FileName"), prefix);
  // Numbers start at 0, so saving number 4 records a count of 5.
  index.WriteInteger(section, QStringLiteral("FileCount"), int32_t(FSaveToDiskCounter + 1));
  index.WriteString(section, QStringLiteral("DataSize"), QString::number(FDataSize));
  ComPtr<ISource> source = GetSourceCount() > 0 ? GetSource(0) : ComPtr<ISource>();
  index.WriteFloat(section, QStringLiteral("SampleFrequency"),
                   source ? source->GetSampleFrequency() : Output()->GetSampleFrequency());
  index.UpdateFile();
  const QString alias = GetAlias();
  // The guard puts the user's alias back even if saving throws.
  const auto restore = qScopeGuard([&] { TCustomMIMO::SetAlias(alias); });
  TCustomMIMO::SetAlias(prefix + QStringLiteral("%1").arg(FSaveToDiskCounter, 6, 10, QLatin1Char('0')));
  SaveObjectToFile(this, folder + RecordingDataFileName(prefix, FSaveToDiskCounter), 0, 0, QString());
  ++FSaveToDiskCounter;
}

void TIODataCollector::SaveToDiskReporting() {
  try {
    SaveToDisk();
  } catch (const std::exception& e) {
    if (FSaveErrorShown) {
      qWarning("%s", e.what());
      return;
    }
    // Set before the message appears, so a further failure goes to the log.
    FSaveErrorShown = true;
    MessageDlgText(QString::fromUtf8(e.what()), TMessageKind::Error);
  }
}
