/*
 * Lets the user pick a generator file to load or save, and keeps the file type picked last in the
 * ini settings. One static TApplicationFiles holds the filter text, the filter index and the chunk
 * filters; OpenGeneratorFile sets up its dialog from them and hands the new index back to be
 * stored. Loading and saving first try the file attached to the object, where the caller allows
 * it, and show a dialog otherwise. The LoadObject and SaveObject routines do the transfer, and
 * their result is passed on.
 */
#include "generator/generator_files.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/iff/iff_info.h"
#include "coregui/iff/iff_open_dialog.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/routines/check_save_dialog.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/send_mail.h"
#include "signals/save_options.h"
#include "sinks/files/object_file_info.h"
#include "sinks/files/object_file_routines.h"

#include <QFileInfo>

#include <memory>

namespace {

// Saved without the waveform's samples.
const QString kOpenDialogSection = QStringLiteral("Open dialog");
const QString kGeneratorFileTypeKey = QStringLiteral("Last generator window file type");

// "Name (*.a, *.b) | *.a;*.b" as a file dialog's filter "Name (*.a *.b)".
QString NameFilterOf(const QString& name, const QString& masks) {
  // The name is cut at its first " (" because the masks are appended anew, separated by spaces as
  // Qt expects: "WAVE audio files (*.wav) " with " *.wav" gives "WAVE audio files (*.wav)".
  QString description = name.trimmed();
  if (const qsizetype open = description.indexOf(QStringLiteral(" (")); open >= 0) description.truncate(open);
  QString patterns = masks.trimmed();
  patterns.replace(u';', u' ');
  return description + QStringLiteral(" (") + patterns + u')';
}

// Name and masks alternate, so splitting at "|" gives them back in turn; a "|" inside a name would
// shift everything after it. The stored index counts these entries, so a changed order gives an
// index saved earlier another meaning.
QString GeneratorOpenFilter() {
  const QString objects = UIString(KXID_OBJECT_FILE_EXTENSION), settings = UIString(KXID_SETTINGS_FILE_EXTENSION);
  const QString all = UIString(KXID_ALL_LOADABLE_FILES) + QStringLiteral(" (*.") + objects + QStringLiteral(", *.") +
                      settings + QStringLiteral(", *.wav, *.DAT) | *.") + objects + QStringLiteral(";*.") + settings +
                      QStringLiteral(";*.wav;*.DAT");
  return QStringList{FileFilter5,
                     FileFilter2,
                     FileFilter1,
                     QStringLiteral("WAVE audio files (*.wav) | *.wav"),
                     QStringLiteral("Pravix data files (*.DAT) | *.DAT"),
                     all}
      .join(u'|');
}

bool IsDataFileName(const QString& fileName) {
  // Just the text after the last dot counts, in upper or lower case: "run.old.dat" passes, a plain
  // "dat" does not.
  return QFileInfo(fileName).suffix().compare(QStringLiteral("DAT"), Qt::CaseInsensitive) == 0;
}

// A stored source without its format or samples holds no waveform.
void SelectableGeneratorChunk(TIFFTree*, TIFFStream* stream, PChunkItem chunk, bool& selectable) {
  // Other chunks, and a null one, keep the answer the caller came with; this function can take
  // selectability away but not grant it.
  if (!chunk || chunk->sID != iffid::RIFF || chunk->sTypeID != iffid::SRC) return;
  const TIFFHelper helper(stream, chunk);
  if (!helper.Contains(iffid::FMT) || !helper.Contains(iffid::DATA)) selectable = false;
}

}  // namespace

TApplicationFiles::TApplicationFiles() {
  TObjectDialogInfo& generator = FObjectFileInfo[otFunctionGenerator];
  generator.wsOpenDialogFilter = GeneratorOpenFilter();
  // The ids come in twos, a chunk id followed by its type, so one that is added or removed must
  // take its partner along.
  generator.cidarIFFSelectionFilters = {iffid::RIFF, iffid::AWG, iffid::RIFF, iffid::SRC, iffid::RIFF, iffid::WAVE};
  TAppIniAccess ini;
  // A missing entry reads as 0, which stands for no choice.
  generator.nOpenDialogFilterIndex = ini->ReadInteger(kOpenDialogSection, kGeneratorFileTypeKey, 0);
}

TApplicationFiles::~TApplicationFiles() { StoreFilterIndex(); }

void TApplicationFiles::StoreFilterIndex() const {
  const int32_t index = FObjectFileInfo[otFunctionGenerator].nOpenDialogFilterIndex;
  // With no choice made, the type stored by an earlier run stays as it is.
  if (index == 0) return;
  TAppIniAccess ini;
  ini->WriteInteger(kOpenDialogSection, kGeneratorFileTypeKey, index);
  ini->UpdateFile();
}

int32_t TApplicationFiles::OpenDialogFilterIndex() const {
  const int32_t index = Info().nOpenDialogFilterIndex;
  // The index comes from the settings and may not fit the present list. With four filters, 4 is
  // kept and 5 becomes 0, so a caller may use index - 1 on the list once it has ruled out 0.
  return index >= 1 && index <= OpenDialogNameFilters().size() ? index : 0;
}

QStringList TApplicationFiles::OpenDialogNameFilters() const {
  const QStringList parts = OpenDialogFilter().split(u'|');
  QStringList filters;
  // A last name without masks is dropped: five parts give two filters.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << NameFilterOf(parts[i], parts[i + 1]);
  return filters;
}

TApplicationFiles& ApplicationFiles() {
  // Built at the first call, which is when the settings are read, and destroyed at program exit,
  // which stores the index once more.
  static TApplicationFiles files;
  return files;
}

// Tries the remembered file, then the dialog. A chosen chunk file is loaded from the dialog's open
// stream at the selected chunk, other files by name from position 0.
uint32_t OpenGeneratorFile(IIFFLoadSave* AObject, bool bUseKnownFile) {
  if (!AObject) return kNothingLoaded;
  const TObjectFileInfo* known = TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(AObject);
  if (bUseKnownFile && known && known->CanLoad())
    return LoadObjectFromFile(AObject, known->FileName(), known->ChunkPos(), 0);

  TApplicationFiles& files = ApplicationFiles();
  files.SetCurrentType(otFunctionGenerator);
  const QStringList filters = files.OpenDialogNameFilters();
  TIFFOpenDialog dialog;
  dialog.setNameFilters(filters);
  // The index is 1-based, the list 0-based. At 0 the dialog keeps its own initial filter.
  if (const int32_t index = files.OpenDialogFilterIndex()) dialog.selectNameFilter(filters[index - 1]);
  dialog.setDefaultSuffix(UIString(KXID_OBJECT_FILE_EXTENSION));
  TIFFTree& tree = *dialog.IFFTree();
  for (size_t i = 0; i + 1 < std::size(iffid::FileKinds); i += 2)
    tree.AddShowFilter(iffid::FileKinds[i], iffid::FileKinds[i + 1]);
  tree.AddSelectionFilters(files.IFFSelectionFilters());
  tree.OnGetText = [](TIFFTree*, TIFFStream* stream, PChunkItem chunk) { return TIFFInfo::TreeGetText(stream, chunk); };
  tree.OnGetSelectable = SelectableGeneratorChunk;
  // Files that are no chunk files: Pravix data, and WAVE files of 64-bit sizes, whose load says
  // that they are not read.
  dialog.OnApproveFile = [](const QString& fileName, bool& ok) {
    ok = IsDataFileName(fileName) || !LargeWaveContainerOf(fileName).isEmpty();
  };
  if (!DialogPresenter().ExecuteDialog(dialog)) return 0;
  // A filter that is not found gives -1 + 1 = 0, no choice, and the first one gives 1.
  files.SetOpenDialogFilterIndex(int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1);
  // Stored before the load, so the choice is kept even if loading then fails.
  files.StoreFilterIndex();
  if (dialog.FileType() == ftIFF) {
    const ComPtr<TIFFStream> stream = dialog.IFF();
    // Exactly one chunk must be chosen; without it the result is the same 0 as for a cancelled
    // dialog.
    if (!stream || dialog.ChosenNodes.size() != 1) return 0;
    return LoadObjectFromIFF(AObject, stream.get(), dialog.ChosenNodes.front()->Chunk, 0);
  }
  const QString fileName = dialog.CurrentFileName();
  return fileName.isEmpty() ? 0 : LoadObjectFromFile(AObject, fileName, 0, 0);
}

// The attached file info supplies description and options as starting values. They go to the save
// unchanged when the known file is reused, and are open to editing in the dialog otherwise.
uint32_t SaveGeneratorFile(IIFFLoadSave* AObject, bool bAskFileName, bool bEmail) {
  if (!AObject) return 0;
  const TObjectFileInfo* info = TCustomObjectAttachment::TryGetFor<TObjectFileInfo>(AObject);
  QString description = info ? info->Description() : QString();
  uint32_t options = info ? info->SaveOptions() : 0;
  QString fileName;
  uint32_t chunkPos = 0;
  // Name and chunk position are taken together, since the position has a meaning in that file
  // only. A name from the dialog goes with position 0.
  if (info && !bAskFileName && info->CanSave()) {
    fileName = info->FileName();
    chunkPos = info->ChunkPos();
  }
  // Also reached when the remembered info claims it can save but has no name.
  if (fileName.isEmpty()) {
    const QString defaultDescription = UIString(KXID_DESCRIPTION);
    TCheckSaveDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Clearing this option makes the dialog ask before an existing file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.SetCheckText(UIString(KXID_SAVE_WITHOUT_DATA));
    dialog.SetShowDescription(true);
    dialog.SetDescription(description.isEmpty() ? defaultDescription : description);
    dialog.setNameFilter(NameFilterOf(FileFilter2.section(u'|', 0, 0), FileFilter2.section(u'|', 1)));
    dialog.setDefaultSuffix(UIString(KXID_OBJECT_FILE_EXTENSION));
    if (info && !info->FileName().isEmpty()) dialog.selectFile(info->FileName());
    dialog.SetChecked(options & kWithoutData);
    if (!DialogPresenter().ExecuteDialog(dialog)) return 0;
    fileName = dialog.selectedFiles().value(0);
    // The default text is only a prompt. Left unchanged it is saved as an empty description, so it
    // does not end up in the file as if the user had written it.
    description = dialog.Description() == defaultDescription ? QString() : dialog.Description();
    // Only the kWithoutData bit follows the check box; the other options carry over from the file
    // info.
    options = dialog.Checked() ? options | kWithoutData : options & ~kWithoutData;
  }
  if (fileName.isEmpty()) return 0;
  const uint32_t result = SaveObjectToFile(AObject, fileName, chunkPos, options, description);
  if (bEmail) {
    TMailMessage mail;
    mail.Body = QStringLiteral("Automatically generated email message.\r\n\r\n");
    if (!description.isEmpty()) mail.Body += UIString(KXID_DESCRIPTION) + QStringLiteral(":\r\n\r\n") + description;
    mail.Attachment = fileName;
    SendMail(mail);
  }
  return result;
}
