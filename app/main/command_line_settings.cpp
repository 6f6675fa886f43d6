#include "main/command_line_settings.h"

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_ids.h"
#include "main/file_kinds.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/param_strings.h"

#include <QFileInfo>

namespace {

bool HoldsSettingsOf(const QString& fileName, TDeviceSettingsKind kind) {
  try {
    return IsIFFFileOfKind(fileName, {kind == dskInstrument ? iffid::INST : iffid::AWG});
  } catch (...) {
    return false;
  }
}

// The file for device index; switches that name one device only are used up.
QString CommandLineSettingsFile(TLMSMainForm& form, TAppParamStrings& params, TDeviceSettingsKind kind,
                                int32_t index) {
  const QString letter = kind == dskInstrument ? QStringLiteral("s") : QStringLiteral("g");
  QString value;
  if (params.ReadSwitchedParam(letter + QString::number(index), value, true)) return value;
  // One file for every device of the kind stays for the next one.
  if (params.ReadSwitchedParam(letter + u'a', value, false)) return ResolveParamFileName(value);
  bool& unspecificUsed = form.UnspecificSettingsUsed()[size_t(kind)];
  if (unspecificUsed) return QString();
  if (params.ReadSwitchedParam(letter, value, true)) {
    unspecificUsed = true;
    return QFileInfo(value).absoluteFilePath();
  }
  for (int32_t i = params.IndexOfSwitch(QStringLiteral("l")); i >= 0 && i + 1 < params.Count();
       i = params.IndexOfSwitch(QStringLiteral("l"), false, i + 2)) {
    const QString file = QFileInfo(params[i + 1]).absoluteFilePath();
    if (HoldsSettingsOf(file, kind)) {
      params.DeleteItems({i, i + 1});
      unspecificUsed = true;
      return file;
    }
  }
  return QString();
}

}  // namespace

bool ApplyCommandLineSettingsFile(TLMSMainForm& form, TDeviceSettingsKind kind, int32_t index) {
  TAppParamStrings& params = GetAppParamStrings();
  QString file;
  {
    params.BeginUpdate();
    struct TEndUpdate {
      TParamStrings& params;
      ~TEndUpdate() { params.EndUpdate(); }
    } endUpdate{params};
    file = CommandLineSettingsFile(form, params, kind, index);
  }
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  try {
    LoadFile(form, file, (kind == dskInstrument ? QStringLiteral("s") : QStringLiteral("g")) + QString::number(index));
  } catch (const std::exception& e) {
    qWarning("The settings file %s was not loaded: %s", qUtf8Printable(file), e.what());
    return false;
  }
  return true;
}
