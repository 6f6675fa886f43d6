/*
 * Builds a Qt file dialog with a preview column and decides whether it may close. A change of the
 * current file runs DoSelectionChange into Preview, which opens the stream, fills the tree and
 * sets the label; accept asks CanClose, which previews again if the name has changed since and
 * then judges the chosen chunk. FSavedFilename links the two paths by naming the file last
 * previewed, whether or not it could be read. The tree holds plain pointers into the stream that
 * FIFF keeps open, so the tree is emptied before FIFF is released.
 */
#include "coregui/iff/iff_open_dialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/iff/iff_file_open.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/kxs_header.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/iff/look_in_path.h"
#include "coregui/uibase/dpi_scaling.h"

namespace {

QWidget* FixedPanel(QWidget* parent, int height) {
  auto* panel = new QWidget(parent);
  panel->setFixedHeight(height);
  return panel;
}

}  // namespace

TIFFOpenDialog::TIFFOpenDialog(QWidget* parent) : QFileDialog(parent) {
  // The extension panel needs the dialog's own widgets, not the desktop's native dialog.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);

  auto* extension = new QWidget(this);
  extension->setFixedWidth(ScaleForDpi(300));
  auto* column = new QVBoxLayout(extension);
  column->setContentsMargins(0, 0, 0, 0);
  QWidget* top = FixedPanel(extension, 30);
  FDescriptionLabel = new QLabel(top);
  FDescriptionLabel->setObjectName(QStringLiteral("DescriptionLabel"));
  FDescriptionLabel->setWordWrap(true);
  (new QVBoxLayout(top))->addWidget(FDescriptionLabel, 0, Qt::AlignTop);
  top->layout()->setContentsMargins(0, 0, 0, 0);
  FTree = new TIFFTree(extension);
  FTree->setObjectName(QStringLiteral("IFFTree"));
  FTree->setFrameShadow(QFrame::Sunken);
  column->addWidget(top);
  column->addWidget(FTree, 1);
  column->addWidget(FixedPanel(extension, 25));
  // The new column goes one past the grid's last and spans its present rows.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(extension, 0, grid->columnCount(), grid->rowCount(), 1);
  // Beside the preview panel the folder box would shrink to its icon: it keeps room for a path.
  if (auto* lookIn = findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
    lookIn->setMinimumWidth(ScaleForDpi(360));
    ShowPathEnds(lookIn);
  }

  connect(this, &QFileDialog::currentChanged, this, [this] { DoSelectionChange(); });
}

// The tree is a child widget that outlives the members, so it drops its stream pointers here while
// FIFF still holds the stream.
TIFFOpenDialog::~TIFFOpenDialog() { FTree->Clear(); }

ComPtr<TIFFStream> TIFFOpenDialog::IFF() const { return FIFF; }

QString TIFFOpenDialog::CurrentFileName() const { return selectedFiles().value(0); }

void TIFFOpenDialog::DoSelectionChange() {
  const QString name = CurrentFileName();
  if (name != FSavedFilename) Preview(name);
}

void TIFFOpenDialog::ClearPreview() {
  FTree->Clear();
  FIFF.reset();
  FDescriptionLabel->clear();
}

void TIFFOpenDialog::Preview(const QString& fileName) {
  // Set before anything can fail, so an unreadable file is not tried again at the next check of
  // the same name.
  FSavedFilename = fileName;
  // Cleared first, so a file that cannot be read never shows (or hands out) the previous one.
  ClearPreview();
  const QFileInfo info(fileName);
  if (!info.isFile() || !info.isReadable()) return;
  try {
    FIFF = OpenIFFFile(fileName, fmOpenRead | fmShareDenyWrite);
    if (!FIFF) return;
    const PChunkItem first = FIFF->Root()->pDeeper;
    // A stream without chunks never reaches the tree, so CanClose sees a count of 0 and goes on to
    // the checks for other files.
    if (!first) return;
    FTree->Add(FIFF.get(), QString());
    const QList<const TIFFTreeNode*> selectable = FTree->GetSelectableNodes();
    if (!selectable.isEmpty()) FTree->SelectNode(selectable.first());
    // Has its own handler, so an unreadable description empties only the label and the tree stays
    // usable.
    try {
      FDescriptionLabel->setText(TIFFHelper(FIFF.get(), first).ReadWS(iffid::DESC, QString()));
    } catch (...) {
      FDescriptionLabel->clear();
    }
  } catch (...) {
    // A file that cannot be previewed simply shows nothing.
    ClearPreview();
  }
}

bool TIFFOpenDialog::CanClose() {
  const QString name = CurrentFileName();
  if (name != FSavedFilename) Preview(name);
  if (!QFileInfo(name).isFile()) return false;
  ChosenNodes.clear();
  if (FTree->IFFCount() > 0) {
    const QList<const TIFFTreeNode*> selected = FTree->SelectedNodes();
    bool ok = false;
    if (selected.size() == 1) {
      ChosenNodes = selected;
      ok = true;
    } else if (selected.isEmpty()) {
      // With nothing selected, the first root is taken if it can be, otherwise the only selectable
      // node; with two or more the user has to choose.
      const TIFFTreeNode* first = FTree->RootNode(0);
      if (first->Selectable && !first->Hidden()) {
        ChosenNodes = {first};
        ok = true;
      } else if (const QList<const TIFFTreeNode*> selectable = FTree->GetSelectableNodes(); selectable.size() == 1) {
        ChosenNodes = selectable;
        ok = true;
      }
    }
    if (ok) FFileType = ftIFF;
    return ok;
  }
  // Where old settings are allowed this check is final: a file that fails it is not offered to
  // OnApproveFile.
  if (FAllowOldKXS) {
    FFileType = ftOldKXS;
    try {
      TKxFileStream stream(name, fmOpenRead | fmShareDenyWrite);
      return CheckKXSFile(stream) == kxsValid;
    } catch (...) {
      return false;
    }
  }
  FFileType = ftUser;
  bool ok = false;
  // Without a handler ok stays false and the file is refused.
  if (OnApproveFile) OnApproveFile(name, ok);
  return ok;
}

void TIFFOpenDialog::accept() {
  if (CanClose()) QFileDialog::accept();
}

void TIFFOpenDialog::done(int result) {
  QFileDialog::done(result);
  QToolTip::hideText();
}

void TIFFOpenDialog::showEvent(QShowEvent* event) {
  // Forgetting the name makes the next check read the file again, even if the same one is still
  // current when the dialog is reshown.
  FSavedFilename.clear();
  QFileDialog::showEvent(event);
}
