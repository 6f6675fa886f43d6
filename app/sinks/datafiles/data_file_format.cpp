#include "sinks/datafiles/data_file_format.h"

#include "core/routines/file_save_stream.h"

#include <QCoreApplication>
#include <QWidget>

TCustomDataFileFormat::TCustomDataFileFormat(QString description, QString extension, uint32_t fileTypeID)
    : FDescription(std::move(description)), FExtension(std::move(extension)), FFileTypeID(fileTypeID) {}

// Widgets cannot be destroyed once the application object is gone (a registry that lives until
// the process ends); the system takes them back with the process.
TCustomDataFileFormat::~TCustomDataFileFormat() {
  if (!QCoreApplication::instance()) (void)FSaveOptionsFrame.release();
}

QString TCustomDataFileFormat::Filter() const {
  return QStringLiteral("%1 (*.%2)").arg(FDescription, FExtension);
}

QWidget* TCustomDataFileFormat::SaveOptionsFrame() {
  return FSaveOptionsFrame ? FSaveOptionsFrame.get() : CreateSaveOptionsFrame();
}

QWidget* TCustomDataFileFormat::CreateSaveOptionsFrame() { return FSaveOptionsFrame.get(); }
void TCustomDataFileFormat::LoadSaveOptions(TMemIniFile*) {}
void TCustomDataFileFormat::StoreSaveOptions(TMemIniFile*) {}
bool TCustomDataFileFormat::CanSaveObjectData(const TInterfaceList&) { return true; }
bool TCustomDataFileFormat::SaveObjectData(const TInterfaceList&, const QString&, TMemIniFile*) { return true; }
void TCustomDataFileFormat::InitSaveOptionsFrame(const TInterfaceList&) {}

bool SaveFileAtomically(const QString& fileName, const std::function<bool(TStream& stream)>& writer,
                        bool keepWhenFalse) {
  TFileSaveStream file(fileName);
  const bool result = writer(file);
  if (result || keepWhenFalse) file.Commit();
  return result;
}
