#include "sinks/datafiles/data_file_format.h"

#include "core/resources/text_ids.h"
#include "core/routines/file_save_stream.h"
#include "sinks/datafiles/id_texts.h"

#include <QCoreApplication>
#include <QWidget>

TCustomDataFileFormat::TCustomDataFileFormat(QString description, QString extension, uint32_t fileTypeID)
    : FDescription(std::move(description)), FExtension(std::move(extension)), FFileTypeID(fileTypeID) {}

// Widgets cannot be destroyed once the application object is gone (a registry that lives until
// the process ends); the system takes them back with the process.
TCustomDataFileFormat::~TCustomDataFileFormat() {
  if (!QCoreApplication::instance()) (void)FSaveOptionsFrame.release();
}

QString TCustomDataFileFormat::Filter() const { return QStringLiteral("%1 (*.%2)").arg(FDescription, FExtension); }

QWidget* TCustomDataFileFormat::SaveOptionsFrame() {
  return FSaveOptionsFrame ? FSaveOptionsFrame.get() : CreateSaveOptionsFrame();
}

QWidget* TCustomDataFileFormat::CreateSaveOptionsFrame() { return FSaveOptionsFrame.get(); }
void TCustomDataFileFormat::LoadSaveOptions(TMemIniFile*) {}
void TCustomDataFileFormat::StoreSaveOptions(TMemIniFile*) {}
QStringList TCustomDataFileFormat::SaveOptionKeys() const { return {}; }
bool TCustomDataFileFormat::CanSaveObjectData(const TInterfaceList&) { return true; }

QString TCustomDataFileFormat::WhyCannotSave(const TInterfaceList&) { return {}; }
bool TCustomDataFileFormat::SaveObjectData(const TInterfaceList&, const QString&, TMemIniFile*) { return true; }
void TCustomDataFileFormat::InitSaveOptionsFrame(const TInterfaceList&) {}

bool SaveFileAtomically(const QString& fileName, const std::function<bool(TStream& stream)>& writer,
                        bool keepWhenFalse) {
  TFileSaveStream file(fileName);
  const bool result = writer(file);
  // A writer that stopped because the medium refused a write answers false; Commit then raises
  // that write's error, which names the file and the system's reason.
  if (result || keepWhenFalse || file.WriteFailed()) file.Commit();
  return result;
}

QString SaveObjectDataFailure(TCustomDataFileFormat& format, const TInterfaceList& objects, const QString& fileName,
                              TMemIniFile* options) {
  QString reason;
  try {
    if (format.SaveObjectData(objects, fileName, options)) return QString();
  } catch (const std::exception& e) {
    reason = QString::fromUtf8(e.what());
  }
  const QString message = FormatIDText(KXID_DATA_NOT_SAVED, {fileName});
  return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}
