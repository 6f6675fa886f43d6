/*
 * Finds the settings file the command line holds for a device and loads it. The single-device
 * function looks for a numbered switch, then the one for all devices, then the unnumbered switch
 * or an "-l" file. The form's UnspecificSettingsUsed flag per kind ends that last search once it
 * has given a file. Parameters are changed inside an update scope that closes before the load
 * begins.
 */
#include "main/command_line_settings.h"

#include "main/file_kinds.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/stored_devices.h"
#include "signals/settings/instrument_interfaces.h"

#include <QFileInfo>

#include <exception>

namespace {

// Brackets parameter changes, so EndUpdate also runs when an exception leaves the scope.
struct TParamsUpdate {
  explicit TParamsUpdate(TAppParamStrings& params) : params(params) { params.BeginUpdate(); }
  ~TParamsUpdate() { params.EndUpdate(); }
  TAppParamStrings& params;
};

QString FullPath(const QString& name) { return QFileInfo(name).absoluteFilePath(); }

// The first "-l" file whose first container holds settings of the kind; it leaves the list.
QString TakeListedSettingsFile(TAppParamStrings& params, TDeviceSettingsKind kind) {
  const QString l = QStringLiteral("l");
  // Advancing by two skips the switch and its file name; an "-l" without a following item ends the
  // search.
  for (int32_t i = params.IndexOfSwitch(l); i >= 0 && i + 1 < params.Count();
       i = params.IndexOfSwitch(l, false, i + 2)) {
    const QString file = FullPath(params[i + 1]);
    if (kind == dskInstrument ? IsInstrumentSettingsFile(file) : IsGeneratorSettingsFile(file)) {
      // Both positions go in one call; file already holds its own copy, and the loop index is not
      // used again.
      params.DeleteItems({i, i + 1});
      return file;
    }
  }
  return {};
}

}  // namespace

bool ApplyCommandLineSettingsFile(TLMSMainForm& form, TDeviceSettingsKind kind, int32_t index) {
  TAppParamStrings& params = GetAppParamStrings();
  const QString letter = kind == dskInstrument ? QStringLiteral("s") : QStringLiteral("g");
  QString file;
  {
    const TParamsUpdate update(params);
    const int32_t forAll = params.IndexOfSwitch(letter + u'a');
    // The empty branch is intended: file is filled and the wider switches must not replace it.
    if (params.ReadSwitchedParam(letter + QString::number(index), file, true)) {
    } else if (forAll >= 0 && forAll + 1 < params.Count()) {
      // Nothing is deleted here, so the next device finds the same file.
      file = ResolveParamFileName(params[forAll + 1]);
    } else if (!form.UnspecificSettingsUsed()[size_t(kind)]) {
      if (params.ReadSwitchedParam(letter, file, true))
        file = FullPath(file);
      else
        file = TakeListedSettingsFile(params, kind);
      // Set only when a file was found. With "-s1 a -s b" and two instruments, instrument 0 takes
      // b and instrument 1 takes a.
      form.UnspecificSettingsUsed()[size_t(kind)] = !file.isEmpty();
    }
  }
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  try {
    return LoadSwitchedFile(form, file, letter + QString::number(index), false);
  } catch (const std::exception&) {
    // A failed load counts as no file applied, so the caller's loop goes on to the next device.
    return false;
  }
}

void ApplyCommandLineSettingsFiles(TLMSMainForm& form) {
  const size_t instruments = GetOpenInstruments().size();
  for (size_t i = 0; i < instruments; ++i) ApplyCommandLineSettingsFile(form, dskInstrument, int32_t(i));
  if (instruments == 0) {
    TAppParamStrings& params = GetAppParamStrings();
    QString file;
    {
      const TParamsUpdate update(params);
      file = TakeListedSettingsFile(params, dskInstrument);
    }
    if (!file.isEmpty()) LoadSwitchedFile(form, file, QStringLiteral("l"), false);
  }
  const size_t generators = GetOpenFunctionGenerators().size();
  for (size_t i = 0; i < generators; ++i) ApplyCommandLineSettingsFile(form, dskGenerator, int32_t(i));
}
