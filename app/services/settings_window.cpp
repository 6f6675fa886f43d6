/*
 * Runs the settings dialog in two forms: a page tree with OK, Cancel and Apply, or one given frame
 * with OK alone. Selecting a tree item leads to ShowPage, which makes the frame on first show and
 * lets AddFrame load it and connect its callbacks. FFrames pairs pages with their frames and is
 * what OK and Cancel walk through, so a page never shown is neither saved nor cancelled.
 * Operations on the frames of a tree window run inside Guarded, which turns exceptions into a
 * message.
 */
#include "services/settings_window.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "services/app_updates_frame.h"
#include "services/settings_page.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kOK = 1048604;
constexpr int kPageRole = Qt::UserRole + 1;

}  // namespace

// FIniFile is still null here. Call SetIniFile before SetRootPage, because SetRootPage selects a
// page at once and AddFrame gives the new frame whatever FIniFile holds at that moment.
TSettingsWindow::TSettingsWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("SettingsWindow"));
  BuildLayout(true);
  resize(760, 520);
}

TSettingsWindow::TSettingsWindow(TSettingsFrame* page, TMemIniFile& ini, const QString& caption, QWidget* parent)
    : QDialog(parent), FIniFile(&ini) {
  setWindowTitle(caption);
  BuildLayout(false);
  // The frame is filed under a null page. FCurrentPage stays null too, so FrameOf(FCurrentPage)
  // finds it. An error while loading goes to the caller, as Guarded is not used here.
  AddFrame(nullptr, page);
}

TSettingsWindow::~TSettingsWindow() = default;

// Without the tree, FTree, FGroupingView and FApplyButton stay null, which is why the other
// methods test them. Escape still reaches reject() in the window that has no Cancel button.
void TSettingsWindow::BuildLayout(bool withTree) {
  auto* layout = new QVBoxLayout(this);
  FStack = new QStackedWidget(this);
  if (withTree) {
    auto* split = new QSplitter(Qt::Horizontal, this);
    FTree = new QTreeWidget(split);
    FTree->setObjectName(QStringLiteral("PageTree"));
    FTree->setHeaderHidden(true);
    split->addWidget(FTree);
    split->addWidget(FStack);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    FGroupingView = new QLabel(FStack);
    FStack->addWidget(FGroupingView);
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
      // The item is null when the tree loses its current item, for instance when it is cleared.
      // The void pointer has to be cast back to the same type that AddTreeItems stored.
      if (item) ShowPage(static_cast<TSettingsPage*>(item->data(0, kPageRole).value<void*>()));
    });
  } else {
    layout->addWidget(FStack, 1);
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(UIString(kOK).isEmpty() ? QStringLiteral("OK") : UIString(kOK),
                                       QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TSettingsWindow::accept);
  if (withTree) {
    connect(buttons->addButton(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &TSettingsWindow::reject);
    FApplyButton = buttons->addButton(QDialogButtonBox::Apply);
    FApplyButton->setEnabled(false);
    connect(FApplyButton, &QPushButton::clicked, this, &TSettingsWindow::ApplyCurrent);
  }
  layout->addWidget(buttons);
}

// The root goes into FRootPage first, since the tree items keep bare pointers to its pages. The
// last line changes the current item, and that signal makes ShowPage build the first frame.
void TSettingsWindow::SetRootPage(std::unique_ptr<TSettingsPage> root) {
  FRootPage = std::move(root);
  if (!FTree || !FRootPage) return;
  FTree->clear();
  AddTreeItems(FRootPage.get(), nullptr);
  FTree->expandAll();
  QTreeWidgetItem* top = FTree->topLevelItem(0);
  FTree->setCurrentItem(top && top->childCount() > 0 ? top->child(0) : top);
}

void TSettingsWindow::AddTreeItems(TSettingsPage* page, QTreeWidgetItem* parent) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
  item->setText(0, page->Caption());
  item->setData(0, kPageRole, QVariant::fromValue(static_cast<void*>(page)));
  for (int32_t i = 0; i < page->Count(); ++i) AddTreeItems(page->Child(i), item);
}

TSettingsFrame* TSettingsWindow::FrameOf(const TSettingsPage* page) const {
  for (const TPageFrame& entry : FFrames)
    if (entry.page == page) return entry.frame;
  return nullptr;
}

TSettingsFrame* TSettingsWindow::Page() const { return FFrames.empty() ? nullptr : FFrames.front().frame; }

// The frame needs its INI before Load. It enters FFrames only after Load has succeeded, so a frame
// that throws is never applied or saved. The callbacks are set after Load and thus do not report
// what happens during it; they look up the window's hooks when called, so these may be set later.
void TSettingsWindow::AddFrame(TSettingsPage* page, TSettingsFrame* frame) {
  frame->setParent(FStack);
  frame->SetIniFile(FIniFile);
  frame->Load();
  frame->OnApply = [this](TSettingsFrame* sender) {
    if (FOnFrameApply) FOnFrameApply(sender);
  };
  frame->OnSave = [this](TSettingsFrame* sender) {
    if (FOnFrameSave) FOnFrameSave(sender);
  };
  frame->OnCanApplyChanged = [this](TSettingsFrame*) { UpdateApplyButton(); };
  FFrames.push_back({page, frame});
  FStack->addWidget(frame);
  FStack->setCurrentWidget(frame);
}

TSettingsFrame* TSettingsWindow::ShowPage(TSettingsPage* page) {
  if (!page) return nullptr;
  FCurrentPage = page;
  TSettingsFrame* frame = FrameOf(page);
  if (!frame && !page->IsGrouping()) {
    // A frame not built into this program leaves its page a grouping page; so does a frame
    // that fails to load, after its error was shown.
    Guarded([&] {
      // The pointer keeps ownership until AddFrame has returned. If Load throws, the frame is
      // deleted, which also takes it out of FStack, and as FFrames has no entry for the page the
      // next show tries again.
      std::unique_ptr<TSettingsFrame> made(CreateSettingsFrame(page->FrameClass()));
      if (!made) return;
      AddFrame(page, made.get());
      made.release();
    });
    frame = FrameOf(page);
  }
  if (frame) {
    FStack->setCurrentWidget(frame);
  } else if (FGroupingView) {
    FGroupingView->setText(page->Caption());
    FStack->setCurrentWidget(FGroupingView);
  }
  UpdateApplyButton();
  return frame;
}

void TSettingsWindow::UpdateApplyButton() {
  if (!FApplyButton) return;
  // A grouping page has no frame, which leaves the button disabled.
  const TSettingsFrame* frame = FrameOf(FCurrentPage);
  FApplyButton->setEnabled(frame && frame->CanApply());
}

// The operation stops at its first error, and what it did before stays done. Exceptions not
// derived from std::exception pass through.
bool TSettingsWindow::Guarded(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
    return false;
  }
}

void TSettingsWindow::ApplyCurrent() {
  if (TSettingsFrame* frame = FrameOf(FCurrentPage)) Guarded([frame] { frame->Apply(); });
}

// Frames are handled in the order they were first shown, each applied and then saved. If the third
// of four throws, the first two stay saved, the fourth is untouched and the window stays open. A
// hook called from this loop must not show a new page, since AddFrame grows FFrames and would
// invalidate the iteration.
void TSettingsWindow::accept() {
  const bool done = Guarded([this] {
    for (const TPageFrame& entry : FFrames) {
      entry.frame->Apply();
      entry.frame->Save();
    }
  });
  if (done) QDialog::accept();
}

// Unlike accept(), this closes the window even when a frame's Cancel failed and its error was
// shown.
void TSettingsWindow::reject() {
  Guarded([this] {
    for (const TPageFrame& entry : FFrames) entry.frame->Cancel();
  });
  QDialog::reject();
}

bool ShowFirstRunSettings(TMemIniFile& ini, uint32_t captionId) {
  TSettingsWindow window(new TAppUpdatesFrame, ini, UIString(captionId));
  if (!DialogPresenter().ExecuteDialog(window)) return false;
  // OK has saved the frame's values into the INI object by now; this call writes them out. After a
  // cancel it is skipped.
  ini.UpdateFile();
  return true;
}
