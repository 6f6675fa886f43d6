#include "main/recording_index_viewer.h"

#include "core/resources/data_collector_folder.h"
#include "core/iff/iff_file_open.h"
#include "core/resources/ini_int64.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/coupled_scale.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "main/file_loading.h"
#include "main/loading_scope.h"
#include "main/main_form.h"
#include "main/toolbar_schemes.h"
#include "objectmodel/values/text_format.h"
#include "services/app_settings.h"
#include "signals/active_signals.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kIndexFileDigits = 6;
const QString kIndexFirstActions[3] = {QStringLiteral("FAcKXIDXFirst"), QStringLiteral("FAcKXIDXPreviousBlock"),
                                       QStringLiteral("FAcKXIDXPrevious")};
const QString kIndexLastActions[3] = {QStringLiteral("FAcKXIDXNext"), QStringLiteral("FAcKXIDXNextBlock"),
                                      QStringLiteral("FAcKXIDXLast")};

QString PositionText(int64_t first, int64_t last, int64_t count) {
  return FormatText(UIString(KXID_FILE_OF), {qint64(first), qint64(last), qint64(count)});
}

QString NumberedFileName(const QString& folder, const QString& baseName, int32_t number) {
  return folder + baseName + QStringLiteral("%1.kxo").arg(number, kIndexFileDigits, 10, QLatin1Char('0'));
}

// The collector's first output, which its trace draws.
ComPtr<ISource> FirstOutput(IInterface* collector) {
  if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(collector))
    return container->GetOutputCount() > 0 ? container->GetOutput(0) : nullptr;
  return QueryAs<ISource>(collector);
}

void DisconnectAllSinks(IInterface* collector) {
  if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(collector)) {
    for (int32_t i = container->GetOutputCount() - 1; i >= 0; --i)
      if (const ComPtr<ISource> output = container->GetOutput(i)) output->DisconnectSinks();
  } else if (const ComPtr<ISource> source = QueryAs<ISource>(collector)) {
    source->DisconnectSinks();
  }
}

QLabel* PositionLabel(TLMSMainForm& form) { return form.findChild<QLabel*>(QStringLiteral("FKXIDXLabel")); }

}  // namespace

TWantedFiles WantedIndexFiles(const TKXIDXInfo& piece, double position, double viewSize) {
  if (piece.dDuration <= 0 || piece.nFileCount <= 0) return {};
  // The window follows the longest piece; a shorter one (or rounding at the end) must not reach
  // past its own files.
  const double first = std::max(0.0, std::floor(position / piece.dDuration));
  const double last = std::ceil((position + viewSize) / piece.dDuration);
  TWantedFiles wanted;
  wanted.First = int32_t(std::min<double>(first, piece.nFileCount));
  wanted.Last = int32_t(std::clamp<double>(last, wanted.First, piece.nFileCount));
  return wanted;
}

bool TRecordingIndexViewer::ReadPieces(const QString& fileName) {
  const TMemIniFile index(fileName);
  const QStringList sections = index.ReadSections();
  for (const QString& section : sections) {
    TKXIDXInfo piece;
    piece.sName = section;
    piece.sFileName = index.ReadString(section, QStringLiteral("FileName"), QString());
    piece.nFileCount = index.ReadInteger(section, QStringLiteral("FileCount"), -1);
    piece.nDataSize = IniReadIntegerHex(index, section, QStringLiteral("DataSize"), -1);
    piece.dSampleFrequency = index.ReadFloat(section, QStringLiteral("SampleFrequency"), -1);
    if (piece.sFileName.isEmpty() || piece.nFileCount < 1 || piece.nDataSize < 1 || !(piece.dSampleFrequency > 0) ||
        !std::isfinite(piece.dSampleFrequency))
      return false;
    piece.dDuration = double(piece.nDataSize) / piece.dSampleFrequency;
    FKXIDXInfo.push_back(std::move(piece));
  }
  return true;
}

bool TRecordingIndexViewer::LoadRecordingIndex(const QString& fileName) {
  ClearWorkspace(FForm);
  SetLabelShown(true);
  FKXIDXViewPositionMax = 0;
  // An index without pieces (or a file that is none) has nothing to show either.
  if (!ReadPieces(fileName) || FKXIDXInfo.empty()) {
    CloseRecordingIndex();
    LoadState(FForm).FLoadFailureReported = true;
    MessageDlgText(QString::fromLatin1(kMalformedIndexMessage), TMessageKind::Error, Buttons({mbOK}));
    return false;
  }
  int64_t largestDataSize = 0;
  double largestFrequency = 0;
  const TKXIDXInfo& first = FKXIDXInfo.front();
  for (const TKXIDXInfo& piece : FKXIDXInfo) {
    if (piece.dDuration != first.dDuration || piece.nFileCount != first.nFileCount) SetLabelShown(false);
    FKXIDXViewPositionMax = std::max(FKXIDXViewPositionMax, double(piece.nFileCount) * piece.dDuration);
    largestDataSize = std::max(largestDataSize, piece.nDataSize);
    largestFrequency = std::max(largestFrequency, piece.dSampleFrequency);
  }
  FKXIDXPath = QFileInfo(fileName).absolutePath() + u'/';
  const int64_t windowSamples = std::min<int64_t>(4 * largestDataSize, kMaxIndexWindowSamples);
  FKXIDXViewSize = double(windowSamples) / largestFrequency;
  FKXIDXViewStep = double(largestDataSize) / largestFrequency;
  FKXIDXViewPositionMax -= FKXIDXViewSize;
  if (QLabel* label = PositionLabel(FForm); label && FLabelShown) {
    const QString widest = PositionText(first.nFileCount, first.nFileCount, first.nFileCount);
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(widest) + 10);
  }
  ShowRecordingPosition(0);
  if (TDXGraph* graph = FForm.View() ? FForm.View()->GetGraph(0) : nullptr)
    if (graph->BottomScales().ScaleCount() > 0) graph->BottomScales().Scales(0)->SetTextFormat(tfDateTime);
  if (QToolBar* toolbar = FForm.KXIDXToolbar()) toolbar->show();
  return true;
}

void TRecordingIndexViewer::ShowRecordingPosition(double position) {
  if (!IsOpen()) return;
  // A negative maximum wins: the whole recording fits into the window.
  FKXIDXViewPosition = std::min(std::max(position, 0.0), FKXIDXViewPositionMax);
  UpdateActions();
  for (size_t i = 0; i < FKXIDXInfo.size(); ++i) {
    TKXIDXInfo& piece = FKXIDXInfo[i];
    const TWantedFiles wanted = WantedIndexFiles(piece, FKXIDXViewPosition, FKXIDXViewSize);
    if (i == 0 && FLabelShown) SetLabel(PositionText(int64_t(wanted.First) + 1, wanted.Last, piece.nFileCount));
    for (int32_t j = wanted.First; j < wanted.Last; ++j)
      if (!piece.arDataCollectorRefs.contains(j)) LoadFile(piece, j);
    for (auto it = piece.arDataCollectorRefs.begin(); it != piece.arDataCollectorRefs.end();) {
      if (it->first >= wanted.First && it->first < wanted.Last) {
        ++it;
        continue;
      }
      const ComPtr<IInterface> collector = it->second;
      it = piece.arDataCollectorRefs.erase(it);
      ReleaseFile(piece, collector);
    }
  }
}

void TRecordingIndexViewer::LoadFile(TKXIDXInfo& piece, int32_t number) {
  // A missing or damaged file is skipped and left unloaded, so a later move tries it again.
  const QString fileName = NumberedFileName(FKXIDXPath, piece.sFileName, number);
  ComPtr<ISignal> collector;
  try {
    const ComPtr<TIFFStream> file = OpenIFFFile(fileName);
    PChunkItem chunk = file && file->Root() ? file->Root()->pDeeper : nullptr;
    if (chunk) collector = AvailableSignals().CreateSignalFromIFFStream(file.get(), chunk, 0);
  } catch (const std::exception& e) {
    if (piece.MissingFilesReported.insert(number).second)
      qWarning("Recording index: %s: %s", qPrintable(fileName), e.what());
    return;
  }
  const ComPtr<ISource> output = collector ? FirstOutput(collector.get()) : nullptr;
  if (!output) {
    if (piece.MissingFilesReported.insert(number).second)
      qWarning("Recording index: %s holds no recording", qPrintable(fileName));
    return;
  }
  collector->SetAutoCreated(true);
  if (const ComPtr<IMIMO> mimo = QueryAs<IMIMO>(collector.get())) mimo->SetDeleteOnNoSink(true);
  collector->SetAlias(piece.sName + u'.' + QStringLiteral("%1").arg(number, kIndexFileDigits, 10, QLatin1Char('0')));
  piece.arDataCollectorRefs[number] = ComPtr<IInterface>(static_cast<IInterface*>(collector.get()));
  ActiveSignals().Add(collector.get());
  TDXGraph* graph = FForm.View() ? FForm.View()->GetGraph(0) : nullptr;
  if (!graph) return;
  if (TSinkLine* line = graph->Add(output.get(), TAlign::alLeft, piece.objScale.data()))
    piece.objScale = line->GetScale(0);
}

void TRecordingIndexViewer::ReleaseFile(TKXIDXInfo& piece, const ComPtr<IInterface>& collector) {
  // The scale goes with its last trace.
  if (piece.objScale && piece.objScale->LineCount() == 1) piece.objScale = nullptr;
  DisconnectAllSinks(collector.get());
}

void TRecordingIndexViewer::CloseRecordingIndex() {
  if (QToolBar* toolbar = FForm.KXIDXToolbar()) toolbar->hide();
  std::vector<TKXIDXInfo> pieces;
  pieces.swap(FKXIDXInfo);
  for (TKXIDXInfo& piece : pieces)
    for (auto& [number, collector] : piece.arDataCollectorRefs) ReleaseFile(piece, collector);
}

void TRecordingIndexViewer::AcLoadIndexExecute() {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.File.LoadIndex"));
  QFileDialog dialog(&FForm);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDirectory(GetDataCollectorAutoSavePath());
  dialog.setNameFilter(UIString(KXID_RECORDING_INDEXES) + QStringLiteral(" (*.kxidx)"));
  dialog.setDefaultSuffix(QStringLiteral("kxidx"));
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return;
  RestoreTemplateToolbarLimits(FForm);
  TLoadingStatus status;
  LoadRecordingIndex(dialog.selectedFiles().first());
}

void TRecordingIndexViewer::UpdateActions() {
  for (const QString& name : kIndexFirstActions)
    if (TKXAction* action = FForm.FindAction(name)) action->setEnabled(FKXIDXViewPosition >= FKXIDXViewStep);
  for (const QString& name : kIndexLastActions)
    if (TKXAction* action = FForm.FindAction(name)) action->setEnabled(FKXIDXViewPositionMax > FKXIDXViewPosition);
}

QString TRecordingIndexViewer::LabelText() const {
  const QLabel* label = PositionLabel(FForm);
  return label ? label->text() : QString();
}

void TRecordingIndexViewer::SetLabel(const QString& text) {
  if (QLabel* label = PositionLabel(FForm)) label->setText(text);
}

void TRecordingIndexViewer::SetLabelShown(bool shown) {
  FLabelShown = shown;
  QLabel* label = PositionLabel(FForm);
  QToolBar* toolbar = FForm.KXIDXToolbar();
  if (!label || !toolbar) return;
  for (QAction* action : toolbar->actions())
    if (toolbar->widgetForAction(action) == label) action->setVisible(shown);
}
