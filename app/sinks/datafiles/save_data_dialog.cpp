/*
 * Offers the file types that fit the given objects and saves the objects under the chosen one, in
 * one file or one file each. ExecuteSaveDialog creates a TSaveSession on the stack, whose Run
 * loops until nothing remains, the user cancels, or a question about leftovers is answered No.
 * Each round lists the types, shows the dialog, stores the chosen format's options and saves.
 * Objects that the format cannot take alone stay for the next round. Options frames are only lent
 * to the dialog, so they are detached before it is destroyed.
 */
#include "sinks/datafiles/save_data_dialog.h"

#include "core/objects/kx_object.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/message_dialogs.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/file_routines.h"
#include "sinks/datafiles/id_texts.h"
#include "sinks/datafiles/save_options_frame.h"
#include "sinks/datafiles/save_questions.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QVBoxLayout>

#include <vector>

namespace {

TSaveDataDialogPresenter& Presenter() {
  static TSaveDataDialogPresenter presenter;
  return presenter;
}

bool CanSaveAlone(TCustomDataFileFormat* format, const ComPtr<IInterface>& object) {
  return format->CanSaveObjectData(TInterfaceList{object});
}

QString DisplayName(const ComPtr<IInterface>& object, qsizetype position) {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object.get());
  return named ? named->GetName(0, nfAliasIfAvailable | nfShort) : QString::number(position);
}

// Replaces only the last suffix: "run.1.csv" with suffix "_A" and extension "wav" gives
// "run.1_A.wav". A name without a suffix is kept whole, so "run" gives "run_A.wav".
QString WithSuffix(const QString& fileName, const QString& suffix, const QString& extension) {
  const QFileInfo info(fileName);
  const QString base =
      info.completeSuffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
  return base + suffix + QLatin1Char('.') + extension;
}

// One interactive save: the frames shown, the file types offered and their formats.
class TSaveSession {
 public:
  TSaveSession(TDataFileFormats& formats, const TInterfaceList& objects, TMemIniFile& options)
      : FFormats(formats), FObjects(objects), FOptions(options) {
    auto* bottom = new QWidget(FDialog.Extension());
    bottom->setFixedHeight(25);
    FFrameHolder = new QVBoxLayout;
    FFrameHolder->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(FDialog.Extension());
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(FFrameHolder, 1);
    column->addWidget(bottom);
    QObject::connect(&FDialog, &QFileDialog::filterSelected, [this](const QString&) { TypeChange(); });
  }

  // This body runs before the members are destroyed, so the shown frame is out of FDialog's widget
  // tree by then. Otherwise the dialog would delete it as a child although its format owns it.
  ~TSaveSession() { ShowFrame(nullptr); }

  bool Run(const QString& fileName) {
    FDialog.selectFile(fileName);
    bool result = false;
    // A working copy: FObjects refers to the caller's list, which must stay unchanged.
    TInterfaceList remaining = FObjects;
    while (!remaining.isEmpty()) {
      BuildTypes();
      TypeChange();
      const bool chosen = Presenter() ? Presenter()(FDialog) : DialogPresenter().ExecuteDialog(FDialog);
      if (!chosen || FDialog.selectedFiles().isEmpty()) break;
      // A type set through SetFilterIndex need not arrive through filterSelected, so the frame is
      // matched to the final type here. If that frame is already shown, TypeChange does not reload
      // it, and the user's edits survive until StoreSaveOptions.
      TypeChange();
      TCustomDataFileFormat* format = CurrentFormat();
      if (!format) break;
      // Remembered before the save, so the next round's BuildTypes preselects this type, even
      // after a failed save.
      FFormats.SetLastSavedFormatID(format->FileTypeID());
      format->StoreSaveOptions(&FOptions);
      const QString chosenName = FDialog.selectedFiles().front();
      if (format->CanSaveObjectData(remaining)) {
        result = Save(format, remaining, WithSuffix(chosenName, QString(), format->Extension()));
        break;
      }
      QStringList skipped;
      // The position advances only past a skipped object, because removeAt moves the next one into
      // the current place. With A, B, C and a format that refuses B: A is saved at 0, B is skipped
      // at 0, C is saved at 1, and B remains.
      for (qsizetype position = 0; position < remaining.size();) {
        const QString name = DisplayName(remaining[position], position);
        if (CanSaveAlone(format, remaining[position])) {
          const QString target = WithSuffix(
              chosenName, QLatin1Char('_') + ReplaceInvalidFileNameChars(name, QLatin1Char('_')), format->Extension());
          result = Save(format, TInterfaceList{remaining[position]}, target);
          // Removed even when its save failed; Save has already told the user, and the question
          // below concerns only objects the format cannot take.
          remaining.removeAt(position);
        } else {
          skipped << name;
          ++position;
        }
      }
      if (remaining.isEmpty()) break;
      const QString question =
          FormatIDText(KXID_CANNOT_BE_SAVED_AS, {skipped.join(QStringLiteral(", ")), format->Description()});
      // The text id serves as the key for a remembered answer. A remembered Yes goes straight to
      // the next round, a remembered No ends the loop.
      if (!AskSaveQuestion(question, QString::number(KXID_CANNOT_BE_SAVED_AS))) break;
    }
    return result;
  }

 private:
  // A failed save is told to the user, naming the file; no exception leaves the dialog.
  bool Save(TCustomDataFileFormat* format, const TInterfaceList& objects, const QString& target) {
    const QString failure = SaveObjectDataFailure(*format, objects, target, &FOptions);
    if (!failure.isEmpty()) MessageDlgText(failure, TMessageKind::Error);
    return failure.isEmpty();
  }

  // Rebuilds the filter texts and FIndices together, one entry each per offered format. A format
  // that takes some object alone but not the whole list gets the KXID_FILES text instead of its
  // own filter. The first type is selected when the last saved format is not offered.
  void BuildTypes() {
    FIndices.clear();
    QStringList filters;
    int selected = 0;
    for (int32_t i = 0; i < FFormats.FormatCount(); ++i) {
      TCustomDataFileFormat* format = FFormats.GetFormat(i);
      const bool any =
          std::any_of(FObjects.begin(), FObjects.end(), [&](const auto& o) { return CanSaveAlone(format, o); });
      if (!any) continue;
      if (format->FileTypeID() == FFormats.LastSavedFormatID()) selected = int(FIndices.size());
      FIndices.push_back(i);
      filters << (format->CanSaveObjectData(FObjects)
                      ? format->Filter()
                      : QStringLiteral("%1 (*.%2)")
                            .arg(FormatIDText(KXID_FILES, {format->Description()}), format->Extension()));
    }
    FDialog.setNameFilters(filters);
    FDialog.SetFilterIndex(selected);
  }

  // Null when no listed type is selected; Run then stops and TypeChange leaves the shown frame as
  // it is.
  TCustomDataFileFormat* CurrentFormat() const {
    const int index = FDialog.FilterIndex();
    return index >= 0 && index < int(FIndices.size()) ? FFormats.GetFormat(FIndices[size_t(index)]) : nullptr;
  }

  void TypeChange() {
    TCustomDataFileFormat* format = CurrentFormat();
    if (!format) return;
    format->InitSaveOptionsFrame(FObjects);
    QWidget* frame = format->SaveOptionsFrame();
    if (frame != FFrameShown) {
      ShowFrame(frame);
      // Loaded after ShowFrame, because placing a TCustomSaveOptionsFrame under a parent fills its
      // lists, and the options need filled lists to select from.
      if (frame) format->LoadSaveOptions(&FOptions);
    }
    if (!FFrameShown) {
      // Created on first need and then reused. It is a child of the extension and goes with the
      // dialog, unlike the formats' frames.
      if (!FEmptyFrame) FEmptyFrame = new TCustomSaveOptionsFrame(FDialog.Extension());
      FFrameHolder->addWidget(FEmptyFrame);
      FEmptyFrame->show();
    } else if (FEmptyFrame) {
      FEmptyFrame->hide();
    }
  }

  // The formats own their frames: a frame leaves the dialog before the dialog goes.
  void ShowFrame(QWidget* frame) {
    if (FFrameShown) {
      FFrameHolder->removeWidget(FFrameShown);
      FFrameShown->hide();
      FFrameShown->setParent(nullptr);
    }
    FFrameShown = frame;
    if (frame) {
      frame->setParent(FDialog.Extension());
      FFrameHolder->addWidget(frame);
      frame->show();
    }
  }

  TDataFileFormats& FFormats;
  const TInterfaceList& FObjects;
  TMemIniFile& FOptions;
  TSaveDataDialog FDialog;
  QVBoxLayout* FFrameHolder;
  QWidget* FFrameShown = nullptr;
  QWidget* FEmptyFrame = nullptr;
  // Maps a filter position to a format index: if format 1 of 0 to 3 is not offered, this holds 0,
  // 2, 3, and filter 1 means format 2.
  std::vector<int32_t> FIndices;
};

}  // namespace

TSaveDataDialog::TSaveDataDialog() : QFileDialog(nullptr) {
  // The options frame needs the dialog's own widgets, not the desktop's native dialog.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);
  FExtension = new QWidget(this);
  FExtension->setFixedWidth(ScaleForDpi(200));
  // The grid belongs to the widget-based dialog, so the option above has to be set first.
  // columnCount() is the first column past the existing ones, and the span covers all rows.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(FExtension, 0, grid->columnCount(), grid->rowCount(), 1);
}

// Found by comparing texts: -1 when the selected text is not in the list, the first position when
// two filters have the same text.
int TSaveDataDialog::FilterIndex() const { return int(nameFilters().indexOf(selectedNameFilter())); }

void TSaveDataDialog::SetFilterIndex(int index) {
  if (index >= 0 && index < nameFilters().size()) selectNameFilter(nameFilters()[index]);
}

// Hands back the previous presenter so that the caller can restore it; an empty one makes Run use
// DialogPresenter() again.
TSaveDataDialogPresenter SetSaveDataDialogPresenter(TSaveDataDialogPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

bool ExecuteSaveDialog(TDataFileFormats& formats, const TInterfaceList& objects, const QString& fileName,
                       TMemIniFile& options) {
  TSaveSession session(formats, objects, options);
  return session.Run(fileName);
}
