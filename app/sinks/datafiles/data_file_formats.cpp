/*
 * Keeps the save formats sorted by their filter text and routes each save to one of them. Options
 * given as text become an in-memory INI section first, then take the same path as ready-made
 * options. A nonzero type ID goes straight to its format; ID 0 hands the choice to the installed
 * dialog runner, which all registries share.
 */
#include "sinks/datafiles/data_file_formats.h"

#include "core/resources/app_ini.h"
#include "core/resources/mem_ini_file.h"
#include "sinks/datafiles/data_file_format.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
// A local static is built at first use, so a runner can be installed even during static
// initialisation. It is empty until then, and a save with ID 0 returns false.
TDataFileFormats::TSaveDialogRunner& DialogRunner() {
  static TDataFileFormats::TSaveDialogRunner runner;
  return runner;
}
}  // namespace

TDataFileFormats::TDataFileFormats() = default;
TDataFileFormats::~TDataFileFormats() = default;

void TDataFileFormats::SetSaveDialogRunner(TSaveDialogRunner runner) { DialogRunner() = std::move(runner); }

void TDataFileFormats::Add(std::unique_ptr<TCustomDataFileFormat> AFormat) {
  if (!AFormat) return;
  if (AFormat->FileTypeID() == 0) AFormat->SetFileTypeID(++FLastAssignedDynamicID);
  const QString filter = AFormat->Filter();
  // Inserting before the first greater filter keeps the list sorted, and equal filters stay in the
  // order they were added.
  const auto at = std::find_if(FFormats.begin(), FFormats.end(),
                               [&](const auto& f) { return QString::localeAwareCompare(f->Filter(), filter) > 0; });
  FFormats.insert(at, std::move(AFormat));
}

void TDataFileFormats::Remove(TCustomDataFileFormat* AFormat) {
  // Erasing the owning pointer destroys the format, so AFormat dangles afterwards; an unknown
  // pointer changes nothing.
  std::erase_if(FFormats, [&](const auto& f) { return f.get() == AFormat; });
}

TCustomDataFileFormat* TDataFileFormats::GetFormat(int32_t index) const {
  return index >= 0 && index < FormatCount() ? FFormats[size_t(index)].get() : nullptr;
}

TCustomDataFileFormat* TDataFileFormats::GetFormatFromID(uint32_t dwFileTypeID) const {
  // 0 stands for "no format chosen", as SaveObjectDataS() reads it.
  if (dwFileTypeID == 0) return nullptr;
  for (const auto& f : FFormats)
    if (f->FileTypeID() == dwFileTypeID) return f.get();
  return nullptr;
}

TCustomDataFileFormat* TDataFileFormats::GetFormatFromExtension(const QString& sExt) const {
  // Where formats share an extension, the first in filter order wins.
  for (const auto& f : FFormats)
    if (f->Extension().compare(sExt, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

bool TDataFileFormats::CanSaveObjectData(const TInterfaceList& AObjectList) const {
  return std::any_of(FFormats.begin(), FFormats.end(),
                     [&](const auto& f) { return f->CanSaveObjectData(AObjectList); });
}

bool TDataFileFormats::SaveObjectData(const TInterfaceList& AObjectList, const QString& wsFilename,
                                      uint32_t dwFileTypeID, const QString& sOptions) {
  if (sOptions.isEmpty()) return SaveObjectDataS(AObjectList, wsFilename, dwFileTypeID, nullptr);
  TCustomDataFileFormat* format = GetFormatFromID(dwFileTypeID);
  // The section name comes from the format, so options text needs a registered ID; 0 ends here
  // too.
  if (!format) return false;
  // CR LF is tried first, so it counts as one break: "a=1\r\nb=2" gives two lines, with no empty
  // one between.
  QStringList lines = sOptions.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  lines.prepend(QLatin1Char('[') + format->GetOptionsSection() + QLatin1Char(']'));
  TMemIniFile options{QString()};
  options.SetText(lines.join(QLatin1Char('\n')));
  return SaveObjectDataS(AObjectList, wsFilename, dwFileTypeID, &options);
}

bool TDataFileFormats::SaveObjectDataS(const TInterfaceList& AObjectList, const QString& wsFilename,
                                       uint32_t dwFileTypeID, TMemIniFile* Options) {
  if (dwFileTypeID != 0) {
    TCustomDataFileFormat* format = GetFormatFromID(dwFileTypeID);
    // Without a file name there is nothing to write to.
    if (!format || wsFilename.isEmpty() || !format->CanSaveObjectData(AObjectList)) return false;
    return format->SaveObjectData(AObjectList, wsFilename, Options);
  }
  if (!DialogRunner()) return false;
  // The caller's own options go to the dialog as they are and are not written to a file here.
  if (Options) return DialogRunner()(*this, AObjectList, wsFilename, *Options);
  // The dialog's choices are remembered in the application INI; without it in a store that
  // lives for this save only.
  std::unique_ptr<TAppIniAccess> shared;
  std::unique_ptr<TMemIniFile> local;
  TMemIniFile* options = nullptr;
  try {
    shared = std::make_unique<TAppIniAccess>();
    options = &**shared;
  } catch (...) {
    local = std::make_unique<TMemIniFile>(QString());
    options = local.get();
  }
  // Declared after both stores, so it is destroyed before them and the INI still exists when
  // written, also when the runner throws. An exception leaving this destructor would end the
  // process, hence the catch.
  struct WriteBack {
    TMemIniFile* ini;
    bool shared;
    ~WriteBack() {
      if (!shared) return;
      try {
        ini->UpdateFile();
      } catch (...) {
        // The save itself is done; options that cannot be kept are no reason to fail it.
      }
    }
  } writeBack{options, bool(shared)};
  return DialogRunner()(*this, AObjectList, wsFilename, *options);
}

TDataFileFormats& DataFileFormats() {
  static TDataFileFormats formats;
  return formats;
}

TInterfaceList SingleObjectList(IInterface* AObject) {
  TInterfaceList list;
  // A null object gives an empty list, not a list with a null entry.
  if (AObject) list.append(ComPtr<IInterface>(QueryAs<IInterface>(AObject)));
  return list;
}
