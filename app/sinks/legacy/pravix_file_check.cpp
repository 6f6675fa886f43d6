#include "sinks/legacy/pravix_file_check.h"

#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "sinks/datafiles/id_texts.h"
#include "sinks/import/pravix_loader.h"
#include "sinks/legacy/pravix_import_state.h"
#include "sinks/legacy/pravix_tables.h"

#include <QDir>
#include <QFileInfo>

namespace {

using pravix::Key;

constexpr int32_t kVoltmeterDevice = 4;  // keeps no samples
// The samples checked before the workspace clears: the header's layout and the first rows, so
// the check ends in a moment on any file (a million rows take some 0.2 s); a bad value further on
// stops the import itself, which names its file and line.
constexpr int64_t kCheckedRows = 1 << 20;

bool IsSettingsFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toUpper();
  return suffix == QLatin1String("GEG") || suffix == QLatin1String("SET");
}

// What is wrong with the header, or empty.
QString HeaderProblem(const TMemIniFile& header, int32_t& device) {
  const QString shown = QDir::toNativeSeparators(header.FileName());
  const QString common = Key("Common"), activeDevice = Key("Active device");
  if (!header.ValueExists(common, activeDevice)) return FormatIDText(KXID_LEGACY_HEADER_WITHOUT_DEVICE, {shown});
  const QString name = header.ReadString(common, activeDevice, QString());
  device = PravixDeviceNumber(name);
  if (device == 0) return FormatIDText(KXID_LEGACY_HEADER_UNKNOWN_DEVICE, {shown, name});
  // The import takes a missing mode for "None", as the older software wrote it.
  if (header.ReadString(Key("Mode"), Key("MeasureMode"), Key("None")) == QLatin1String("None"))
    return FormatIDText(KXID_LEGACY_HEADER_WITHOUT_CHANNELS, {shown});
  return {};
}

// The loader's reason for refusing the samples, or empty.
QString SamplesProblem(const QString& dataFile) {
  try {
    ComPtr<TWorkerLoadPravix> loader(NewObject<TWorkerLoadPravix>());
    loader->SetFileName(dataFile, true);
    loader->SetRowLimit(kCheckedRows);
    std::vector<TKXDataPtr> data(size_t(std::max(loader->DataCount(), 0)));
    TKXDataOutputList outputs;
    for (TKXDataPtr& d : data) outputs.push_back(&d);
    loader->Process(outputs);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
  return {};
}

}  // namespace

QString PravixFileProblem(const QString& sFileName) {
  const bool settingsOnly = IsSettingsFile(sFileName);
  const QString headerName = settingsOnly ? sFileName : PravixHeaderName(sFileName);
  QString problem;
  int32_t device = 0;
  // A device or a pipe is no file: read, it may never end.
  const auto cannotOpen = [](const QString& name) {
    return UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + QDir::toNativeSeparators(name);
  };
  if (!QFileInfo(headerName).isFile()) {
    problem = cannotOpen(headerName);
  } else if (!settingsOnly && !QFileInfo(sFileName).isFile()) {
    problem = cannotOpen(sFileName);
  } else {
    const TMemIniFile header(headerName);
    problem = HeaderProblem(header, device);
  }
  if (problem.isEmpty() && !settingsOnly && device != kVoltmeterDevice) problem = SamplesProblem(sFileName);
  if (problem.isEmpty()) return {};
  return FormatIDText(KXID_LEGACY_FILE_NOT_LOADED, {QDir::toNativeSeparators(sFileName), problem});
}
