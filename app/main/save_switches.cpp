#include "main/save_switches.h"

#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/dx_view.h"
#include "graph/graph_settings.h"
#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "main/graph_image_export.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "main/stray_params.h"
#include "main/sub_params.h"
#include "scheme/named_graph_schemes.h"
#include "services/app_settings.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/storage/key_ciphers.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("SubParams");

struct TSaveTarget {
  QString file;
  uint32_t options = 0;
  int32_t index = 0;  // 0-based
  int32_t width = 800, height = 600;
  QString scheme;
};

// The value as sub-parameters with the file first. A value that begins with a double quote
// takes the key inside the quotes: a quoted file name that holds commas stays the file.
QString FileParams(const QString& value) {
  return value.startsWith(u'"') ? QStringLiteral("\"File=") + value.mid(1) : QStringLiteral("File=") + value;
}

TSaveTarget ReadTarget(TSubParams& sub, const QString& value) {
  sub.SetParams(FileParams(value));
  TSaveTarget target;
  target.file = sub.ReadString(kSection, QStringLiteral("File"), QString());
  target.options = sub.ReadBool(kSection, QStringLiteral("NoData"), false) ? kWithoutData : 0;
  target.index = sub.ReadInteger(kSection, QStringLiteral("Index"), 1) - 1;
  target.width = sub.ReadInteger(kSection, QStringLiteral("w"), 800);
  target.height = sub.ReadInteger(kSection, QStringLiteral("h"), 600);
  target.scheme = sub.ReadString(kSection, QStringLiteral("Scheme"), QStringLiteral("Image standard"));
  return target;
}

// The keys each save takes, the file first; a save-data format adds the options it stores.
const QStringList kDesktopKeys = {QStringLiteral("File"), QStringLiteral("NoData")};
const QStringList kObjectKeys = kDesktopKeys + QStringList{QStringLiteral("Index")};
const QStringList kImageKeys = {QStringLiteral("File"), QStringLiteral("Index"), QStringLiteral("w"),
                                QStringLiteral("h"), QStringLiteral("Scheme")};

// A key the save does not take was meant as one it does ("Idnex=2"): saving without it would
// write something else than asked for, so the occurrence writes nothing and says why.
QString UnknownOption(const TSubParams& sub, const QStringList& taken) {
  for (const QString& key : sub.ReadSection(kSection))
    if (!taken.contains(key, Qt::CaseInsensitive))
      return QStringLiteral("\"%1\" is no option of this save, which takes %2")
          .arg(key, taken.mid(1).join(QStringLiteral(", ")));
  return {};
}

// Why the name cannot be the saved file, naming it; empty when it can. A name ending in "/" means
// a folder even before the folder exists. An existing device or pipe is refused rather than given
// the settings extension: writing beside it would put a file where no one looks.
QString NotAFileName(const QString& file) {
  const QFileInfo info(file);
  const QString name = u'"' + file + u'"';
  if (file.endsWith(u'/') || info.isDir()) return name + QStringLiteral(" is a folder, not a file");
  if (info.exists() && !info.isFile()) return name + QStringLiteral(" is a device or other special file, not a file");
  return {};
}

// The file's extension; a file without one gets the settings extension.
QString ExtensionOrSettings(QString& file) {
  QString extension = QFileInfo(file).suffix();
  if (extension.isEmpty()) {
    extension = UIString(KXID_SETTINGS_FILE_EXTENSION);
    file += u'.' + extension;
  }
  return extension;
}

// Each save below answers why it wrote nothing; empty when it wrote the file.

QString SaveAsChunkFile(IInterface* object, const QString& file, uint32_t options) {
  const ComPtr<IIFFLoadSave> saver = QueryAs<IIFFLoadSave>(object);
  if (!saver) return QStringLiteral("the object cannot store its settings");
  SaveFileAtomically(file, [&](TStream& stream) {
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&stream, false, true));
    PChunkItem chunk = iff->Root();
    bool parentChunk = true;
    saver->SaveToIFFStream(iff.get(), chunk, parentChunk, options);
    return true;
  });
  return {};
}

// The save-data format of the extension reads its options from the switch's keys, under its own
// section. A format that answers false has failed like one that raises.
QString SaveAsData(IInterface* object, const QString& file, const QString& extension, const TSubParams& sub) {
  TCustomDataFileFormat* format = DataFileFormats().GetFormatFromExtension(extension);
  if (!format) return QStringLiteral("no save-data format writes \".%1\" files").arg(extension);
  if (QString unknown = UnknownOption(sub, kObjectKeys + format->SaveOptionKeys()); !unknown.isEmpty()) return unknown;
  const TInterfaceList objects = SingleObjectList(object);
  if (!format->CanSaveObjectData(objects)) {
    const QString why = format->WhyCannotSave(objects);
    return format->Description() + QStringLiteral(" cannot hold this object's data") +
           (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
  }
  TMemIniFile options{QString()};
  options.SetText(u'[' + format->Description() + QStringLiteral("]\n") + sub.ReadSectionValues(kSection).join(u'\n'));
  const QString failure = SaveObjectDataFailure(*format, objects, file, &options);
  if (!failure.isEmpty()) throw Exception(failure);
  return {};
}

QString SaveObject(IInterface* object, TSaveTarget target, const TSubParams& sub) {
  const QString extension = ExtensionOrSettings(target.file);
  if (QString notAFile = NotAFileName(target.file); !notAFile.isEmpty()) return notAFile;
  if (extension.compare(UIString(KXID_SETTINGS_FILE_EXTENSION), Qt::CaseInsensitive) == 0) {
    if (QString unknown = UnknownOption(sub, kObjectKeys); !unknown.isEmpty()) return unknown;
    return SaveAsChunkFile(object, target.file, target.options);
  }
  return SaveAsData(object, target.file, extension, sub);
}

QString SaveImage(TDXView* view, const TSaveTarget& target) {
  if (!view || target.index < 0 || target.index >= view->GraphCount())
    return QStringLiteral("there is no graph number %1").arg(target.index + 1);
  const TGraphicClass graphicClass = GraphicClassOfExtension(u'.' + QFileInfo(target.file).suffix());
  if (graphicClass == TGraphicClass::None)
    return QStringLiteral("no picture format has the extension \".%1\"").arg(QFileInfo(target.file).suffix());
  TGraphSettings looks(nullptr);
  LoadGraphScheme(looks, target.scheme);
  SaveGraphPicture(*view->GetGraph(target.index), graphicClass, target.width, target.height, &looks, target.file);
  return {};
}

// Every occurrence of the switch; one that names no file or no file name (checked before an
// extension is added, and again with it), or whose save answers why it wrote nothing, goes to the
// reporter with the switch and its file.
template <typename Save>
void ForEachOccurrence(TParamStrings& params, TSubParams& sub, const char* name, const TSaveSkipReporter& skipped,
                       Save save) {
  QString value;
  while (params.ReadSwitchedParam(QLatin1String(name), value, true)) {
    TSaveTarget target = ReadTarget(sub, value);
    const QString file = target.file;
    QString reason = file.isEmpty() ? QStringLiteral("no file is named") : NotAFileName(file);
    if (reason.isEmpty()) reason = save(target);
    if (!reason.isEmpty() && skipped)
      skipped(QStringLiteral("-%1 \"%2\": nothing was saved: %3.").arg(QLatin1String(name), file, reason));
  }
}

IInterface* OpenDevice(TDeviceKind kind, int32_t index) {
  const std::vector<ComPtr<IInterface>> devices = GetDeviceList().GetOpenDevices(DeviceKindBit(kind));
  return index >= 0 && size_t(index) < devices.size() ? devices[size_t(index)].get() : nullptr;
}

QString NoNumber(const char* what, int32_t index) {
  return QStringLiteral("there is no %1 number %2").arg(QLatin1String(what)).arg(index + 1);
}

}  // namespace

void ProcessSaveSwitches(TParamStrings& params, TDXView* view, const TDesktopSaver& saveDesktop,
                         const TSaveSkipReporter& skipped) {
  params.BeginUpdate();
  struct TEndUpdate {
    TParamStrings& params;
    ~TEndUpdate() { params.EndUpdate(); }
  } endUpdate{params};
  TSubParams sub;
  ForEachOccurrence(params, sub, "SaveAll", skipped, [&](TSaveTarget& target) {
    ExtensionOrSettings(target.file);
    if (QString notAFile = NotAFileName(target.file); !notAFile.isEmpty()) return notAFile;
    if (QString unknown = UnknownOption(sub, kDesktopKeys); !unknown.isEmpty()) return unknown;
    if (!saveDesktop) return QStringLiteral("there is no desktop");
    saveDesktop(target.file, target.options);
    return QString();
  });
  ForEachOccurrence(params, sub, "SaveScp", skipped, [&](TSaveTarget& target) {
    // The list is read for every occurrence: an earlier save may have changed it.
    const ComPtr<IInterface> instrument(OpenDevice(dkScope, target.index));
    return instrument ? SaveObject(instrument.get(), target, sub) : NoNumber("open instrument", target.index);
  });
  ForEachOccurrence(params, sub, "SaveGen", skipped, [&](TSaveTarget& target) {
    ExtensionOrSettings(target.file);
    if (QString notAFile = NotAFileName(target.file); !notAFile.isEmpty()) return notAFile;
    if (QString unknown = UnknownOption(sub, kObjectKeys); !unknown.isEmpty()) return unknown;
    const ComPtr<IInterface> generator(OpenDevice(dkGenerator, target.index));
    return generator ? SaveAsChunkFile(generator.get(), target.file, target.options)
                     : NoNumber("open generator", target.index);
  });
  ForEachOccurrence(params, sub, "SaveObj", skipped, [&](TSaveTarget& target) {
    const ComPtr<ISignal> object = ActiveSignals().GetSignal(target.index);
    return object ? SaveObject(object.get(), target, sub) : NoNumber("live object", target.index);
  });
  ForEachOccurrence(params, sub, "SaveImg", skipped, [&](TSaveTarget& target) {
    if (QString unknown = UnknownOption(sub, kImageKeys); !unknown.isEmpty()) return unknown;
    return SaveImage(view, target);
  });
}

void ProcessSaveSwitches(TLMSMainForm& form) {
  FailedDataProtectionKinds() = 0;
  try {
    // A window's user sees what was written, and its debug log says what was not; a script
    // learns only from the messages and the exit code, so a console run fails for every
    // occurrence that wrote nothing.
    TSaveSkipReporter skipped = [](const QString& text) { ReportIgnoredParams({text}); };
    ProcessSaveSwitches(
        GetAppParamStrings(), form.View(),
        [&form](const QString& fileName, uint32_t options) {
          SaveDesktopToFile(form, fileName, QString(), options, false);
        },
        skipped);
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
  ShowProtectedDataSaveWarning();
}
