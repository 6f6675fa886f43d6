#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading files into the main window: one routine for every file the program knows (chunk
// files, legacy Pravix settings, recording indexes), the Load command with its chunk-tree
// dialog, the import of legacy settings and the clearing of the workspace before a whole
// desktop or index arrives.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class IInstrument;
class TIFFStream;
class TLMSMainForm;
class TRecordingIndexViewer;

// LoadFromChunk's answer when the chunk cannot be loaded with the parameters given.
inline constexpr int32_t kChunkNotLoadable = 123;
// Mode of LoadFile: whether the file is a measurement template.
enum TTemplateMode : int32_t { tmByExtension = 0, tmNoTemplate = 1, tmTemplate = 2 };

// The loading state of one main window.
class TMainFormLoadState : public QObject {
 public:
  explicit TMainFormLoadState(TLMSMainForm& form);
  ~TMainFormLoadState() override;

  // True while a desktop or a whole legacy setting is restored; instruments that want to start
  // after loading wait in the list meanwhile.
  bool FLoadingDeskTop = false;
  std::vector<ComPtr<IInstrument>> FInstrumentsToStartAfterLoadingDesktop;
  // Set when a load reported a failure to the user since it was last cleared.
  bool FLoadFailureReported = false;
  TRecordingIndexViewer& RecordingIndex() { return *FRecordingIndex; }

 private:
  std::unique_ptr<TRecordingIndexViewer> FRecordingIndex;
};

TMainFormLoadState& LoadState(TLMSMainForm& form);

// Lets the legacy import of the sinks load Pravix settings into an instrument (once per process).
void InstallFileLoading();
// Loads a file named with a switch ("d", "l", "s0", ...) of the command line, a drop or the
// recent files; false when it was not loaded, which the user has been told. autoSaved: the
// auto-saved desktop, which is never a template.
bool LoadSwitchedFile(TLMSMainForm& form, const QString& fileName, const QString& sw, bool autoSaved);
// Connects the window's Load actions; called when the window is built.
void ConnectFileLoadingActions(TLMSMainForm& form);

// Loads one file; failures are shown to the user. Always 0.
int32_t LoadFile(TLMSMainForm& form, const QString& fileName, const QString& params,
                 TTemplateMode mode = tmByExtension);
// The Load command.
void AcLoadExecute(TLMSMainForm& form);
// The container chunk by its type: desktops, object groups, device settings and single objects.
int32_t LoadFromChunk(TLMSMainForm& form, TIFFStream* stream, PChunkItem chunk, uint32_t flags, const QString& params);
void ClearWorkspace(TLMSMainForm& form);
// The warning about data that could not be deciphered while loading: a line per failed kind;
// nothing when every kind was read.
void ShowUndecipheredDataWarning();
// The same warning after any file operation, headed by the text firstID.
void ShowDataProtectionWarning(uint32_t firstID);
// The warning after a save: the data of the failed kinds could not be protected and was left out.
void ShowProtectedDataSaveWarning();
// "Pravix data files (*.DAT) | *.DAT" as a file dialog filter: the description and the masks.
QString DialogFilter(const QString& filter);
// Shows the failure of a load and remembers it for the loader's answer.
void ReportLoadFailure(TLMSMainForm& form, const QString& text);

// Whether a file that is not a chunk file can still be loaded (legacy settings, an index).
bool IsLoadableNonChunkFile(const QString& fileName);
// Whether the Load dialog may offer a chunk of that type alone, given its parent's chunk.
bool IsChunkSelectable(const TChunkItem& chunk);
