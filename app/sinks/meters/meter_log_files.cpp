/*
 * Keeps one entry per source, selected by the source's index, so AppendEntry and RemoveEntry have
 * to follow the sources as they connect and disconnect. StartIn begins a run with empty entries,
 * WriteLine opens an entry's file when its first line arrives, and Stop closes them all. File
 * errors travel as exceptions up to WriteLine, which turns them into a message posted to FMessages
 * and a false result. The functions at the end format single fields of a line.
 */
#include "sinks/meters/meter_log_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/values/number_format.h"

namespace {
constexpr uint32_t kReportMessage = kWmUser + 1;
// Days from 1899-12-30, the start of the program's date-time values, to the Unix epoch.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kMsPerDay = 86400000.0;

struct TReport {
  QString Text;
};
}  // namespace

TMeterLogFiles::TMeterLogFiles()
    : FMessages(std::make_unique<TMessageWindow>([](const TMessage& message) -> intptr_t {
        // The message number alone vouches for the payload's type: ReportLater posts
        // kReportMessage with a TReport, so any new message needs its own number.
        if (message.Msg == kReportMessage && message.Payload)
          MessageDlgText(static_cast<const TReport*>(message.Payload.get())->Text, TMessageKind::Error);
        return 0;
      })) {
  // Its only message is a box.
  FMessages->SetWaitsForModalWindows(true);
}

TMeterLogFiles::~TMeterLogFiles() { Stop(); }

bool TMeterLogFiles::Start(QWidget* parent, int32_t sourceCount) {
  QFileDialog dialog(parent, UIString(KXID_SELECT_FOLDER), FPath);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLabelText(QFileDialog::Accept, UIString(KXID_OK));
  // Nothing has been touched up to here, so a run in progress goes on when the user cancels.
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return false;
  StartIn(dialog.selectedFiles().front(), QDateTime::currentDateTime(), sourceCount);
  return true;
}

void TMeterLogFiles::StartIn(const QString& folder, const QDateTime& now, int32_t sourceCount) {
  Stop();
  FEnabled = true;
  FPath = folder;
  FFileNamePrefix = now.toString(QStringLiteral("yyyyMMdd_HHmmss_"));
  FEntries.clear();
  FEntries.resize(size_t(std::max(sourceCount, 0)));
}

void TMeterLogFiles::Stop() {
  if (!FEnabled) return;
  FEnabled = false;
  // Destroying an entry's QFile closes the file. FPath stays, so the next Start opens its dialog
  // in the same folder.
  FEntries.clear();
}

// Does nothing between runs, since StartIn gets the source count of that moment.
void TMeterLogFiles::AppendEntry() {
  if (FEnabled) FEntries.emplace_back();
}

void TMeterLogFiles::RemoveEntry(int32_t index) {
  if (!FEnabled || index < 0 || size_t(index) >= FEntries.size()) return;
  FEntries.erase(FEntries.begin() + index);
}

bool TMeterLogFiles::FileOpen(int32_t index) const {
  return index >= 0 && size_t(index) < FEntries.size() && FEntries[size_t(index)].File;
}

QString TMeterLogFiles::FileName(const QString& sourceName) const {
  QString name = sourceName;
  // In folder "/logs" the source "Ch 1/2" gives "/logs/", the prefix and "Ch_1_2.csv".
  name.replace(u' ', u'_').replace(u'/', u'_');
  QString folder = FPath;
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder + FFileNamePrefix + name + QStringLiteral(".csv");
}

void TMeterLogFiles::CreateFile(TEntry& entry, const QString& sourceName, const QStringList& header) {
  auto file = std::make_unique<QFile>(FileName(sourceName));
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error(file->fileName().toStdString() + ": " + file->errorString().toStdString());
  const QByteArray line = (header.join(u',') + QStringLiteral("\r\n")).toUtf8();
  if (file->write(line) != line.size() || !file->flush())
    throw std::runtime_error(file->fileName().toStdString() + ": " + file->errorString().toStdString());
  // Handed over only after the header is written, so an entry that has a file has its header too.
  entry.File = std::move(file);
}

bool TMeterLogFiles::WriteLine(int32_t index, const QString& sourceName, const QStringList& header,
                               const QStringList& fields) {
  if (!FEnabled || index < 0 || size_t(index) >= FEntries.size()) return false;
  TEntry& entry = FEntries[size_t(index)];
  try {
    if (!entry.File) CreateFile(entry, sourceName, header);
    const QByteArray line = (fields.join(u',') + QStringLiteral("\r\n")).toUtf8();
    // QFile buffers, so write alone can succeed on a full disk; the flush brings the error out at
    // this line.
    if (entry.File->write(line) != line.size() || !entry.File->flush())
      throw std::runtime_error(entry.File->fileName().toStdString() + ": " + entry.File->errorString().toStdString());
    return true;
  } catch (const std::exception& e) {
    // The next data set tries to create the file again.
    entry.File.reset();
    ReportLater(entry, QString::fromStdString(e.what()));
    return false;
  }
}

void TMeterLogFiles::ReportLater(TEntry& entry, const QString& message) {
  // The flag outlives a later success; only a new entry, from StartIn or AppendEntry, starts
  // without it.
  if (entry.Reported) return;
  entry.Reported = true;
  // Not inside the change notification: the user is told from the main-thread queue.
  PostMessage(FMessages->Handle(), kReportMessage, 0, 0, std::make_shared<TReport>(TReport{message}));
}

void TMeterLogFiles::DeliverPendingReports() { QCoreApplication::sendPostedEvents(FMessages.get()); }

QChar UserTimeSeparator() {
  // Captures what stands between the hour letters and the first minute letter: "HH.mm.ss" gives
  // ".".
  static const QRegularExpression separator(QStringLiteral("[hH]+([^hHmM]+)m"));
  const QRegularExpressionMatch match = separator.match(QLocale().timeFormat(QLocale::LongFormat));
  return match.hasMatch() && !match.captured(1).isEmpty() ? match.captured(1).front() : QChar(u':');
}

QString MeterLogTimeStamp(double dateTime) {
  // Written as a negated comparison so that NaN is turned away as well.
  if (!(dateTime > 0) || !std::isfinite(dateTime)) return {};
  // 25569.5 is half a day past the epoch, 43200000 ms. Rounding matters because most times of day
  // are not exact in binary, and truncation could show a millisecond too few.
  const double ms = std::nearbyint((dateTime - kUnixEpochDays) * kMsPerDay);
  // Checked before the cast, as converting a double beyond the range of int64_t is undefined.
  if (std::fabs(ms) > 1e17) return {};
  // UTC leaves the clock time as it is in the value, with no shift by the local zone or daylight
  // saving.
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(int64_t(ms), Qt::UTC);
  const QString sep(UserTimeSeparator());
  // The apostrophes make toString copy the separators literally instead of reading them as format
  // letters.
  return t.toString(QStringLiteral("yyyy-MM-dd HH'%1'mm'%1'ss'%2'zzz").arg(sep, QString(DecimalSeparator())));
}

QString MeterLogNumber(double value) { return GeneralFloatText(value); }

QString MeterLogText(const QString& text) {
  QString field = text;
  // "a,b" becomes 'a b', still one column.
  return u'\'' + field.replace(u',', u' ') + u'\'';
}

QString MeterLogWarning(const QString& warning) {
  QString field = warning;
  return field.replace(u',', u' ');
}
