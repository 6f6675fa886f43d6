#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Browsing long recordings through their index (".kxidx"): an INI file with one section per
// recorded piece beside a series of numbered object files (".kxo") per piece. Only the files
// inside the visible time window are loaded, each into its own data collector drawn in the
// first graph; files that leave the window are released again.

#include "core/objects/interfaces.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class TCoupledScale;
class TLMSMainForm;

// The message of an index whose pieces break the rules.
inline constexpr char kMalformedIndexMessage[] = "Malformed KXIDX file!";
// The widest window, in samples of the largest data size.
inline constexpr int64_t kMaxIndexWindowSamples = 50000000;

struct TKXIDXInfo {
  QString sName;
  QString sFileName;
  int32_t nFileCount = -1;
  int64_t nDataSize = -1;
  double dSampleFrequency = -1;
  double dDuration = 0;  // seconds per file
  // The loaded files by number: only those inside the window hold a collector, so an index
  // that claims a huge file count costs nothing in proportion to it.
  std::map<int32_t, ComPtr<IInterface>> arDataCollectorRefs;
  std::set<int32_t> MissingFilesReported;  // each missing or damaged file is reported once
  QPointer<TCoupledScale> objScale;        // the vertical scale of this piece's traces
};

// The files first .. last - 1 of a piece that a window shows, limited to the piece's own files.
struct TWantedFiles {
  int32_t First = 0;
  int32_t Last = 0;
};
TWantedFiles WantedIndexFiles(const TKXIDXInfo& piece, double position, double viewSize);

class TRecordingIndexViewer {
 public:
  explicit TRecordingIndexViewer(TLMSMainForm& form) : FForm(form) {}

  // Opens the index; false (after the message, with nothing kept) when a piece breaks a rule.
  bool LoadRecordingIndex(const QString& fileName);
  void ShowRecordingPosition(double position);
  void CloseRecordingIndex();
  // The open-index command of the File menu.
  void AcLoadIndexExecute();

  bool IsOpen() const { return !FKXIDXInfo.empty(); }
  const std::vector<TKXIDXInfo>& Pieces() const { return FKXIDXInfo; }
  double ViewPosition() const { return FKXIDXViewPosition; }
  double ViewPositionMax() const { return FKXIDXViewPositionMax; }
  double ViewSize() const { return FKXIDXViewSize; }
  double ViewStep() const { return FKXIDXViewStep; }
  bool LabelShown() const { return FLabelShown; }
  QString LabelText() const;

 private:
  bool ReadPieces(const QString& fileName);
  void LoadFile(TKXIDXInfo& piece, int32_t number);
  void ReleaseFile(TKXIDXInfo& piece, const ComPtr<IInterface>& collector);
  void UpdateActions();
  void SetLabel(const QString& text);
  void SetLabelShown(bool shown);

  TLMSMainForm& FForm;
  std::vector<TKXIDXInfo> FKXIDXInfo;
  QString FKXIDXPath;
  double FKXIDXViewPosition = 0;
  double FKXIDXViewPositionMax = 0;
  double FKXIDXViewSize = 0;
  double FKXIDXViewStep = 0;
  bool FLabelShown = false;
};
