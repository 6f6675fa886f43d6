/*
 * Turns a page tree into a dialog and makes each page's frame on demand. SetRootPage fills the
 * tree widget and notes which node to focus; FirstShow, a changed selection or ShowPage then leads
 * to ActivateItem, which hides the old frame and shows or creates the new one. Frames made collect
 * in FFrames, from which the buttons take the ones they act on and the Apply and OK states are
 * worked out. FFormShowing holds back frame creation until the first show. The INI has to be set
 * before that, because a frame receives it once, when it is created.
 */
#include "services/settingspages/settings_window.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/main_form.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/settings_frame.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "services/settingspages/linked_settings_frame.h"
#include "services/settingspages/services_settings_frames.h"
#include "services/settingspages/settings_page.h"
#include "services/updates/app_updates_frame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Items carry a plain pointer to their page under this role; FRootPage owns the pages, so an
// item's pointer is good only as long as that tree is held.
constexpr int kPageRole = Qt::UserRole + 1;
constexpr int32_t kLeastTreeWidth = 180;

TSettingsPage* PageOfItem(const QTreeWidgetItem* item) {
  return item ? static_cast<TSettingsPage*>(item->data(0, kPageRole).value<void*>()) : nullptr;
}

int32_t LevelOfItem(const QTreeWidgetItem* item) {
  int32_t level = 0;
  for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) ++level;
  return level;
}

// A top-level item has no parent item, so its position has to come from the tree widget itself.
int32_t IndexOfItem(QTreeWidgetItem* item) {
  return item->parent() ? item->parent()->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
}

}  // namespace

// The page tree: its width is the one the splitter starts with.
class TSettingsPageTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  // The width is kept as well as applied, because the splitter also asks sizeHint, which has to
  // give the same answer.
  void SetWidth(int32_t width) {
    FWidth = width;
    resize(width, height());
    updateGeometry();
  }
  QSize sizeHint() const override { return {FWidth, QTreeWidget::sizeHint().height()}; }
  // The widest caption with its indentation.
  int32_t ContentWidth() const { return sizeHintForColumn(0); }

 private:
  int32_t FWidth = 180;
};

TSettingsWindow::TSettingsWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("SettingsWindow"));
  setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint) & ~(Qt::WindowContextHelpButtonHint));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  FSplitter = new QSplitter(Qt::Horizontal, this);
  FTree = new TSettingsPageTree(FSplitter);
  FTree->setObjectName(QStringLiteral("PageTree"));
  FTree->setHeaderHidden(true);
  FTree->setMinimumWidth(kLeastTreeWidth);
  FFrameArea = new QWidget(FSplitter);
  FFrameArea->setObjectName(QStringLiteral("TopPanel"));
  new QVBoxLayout(FFrameArea);
  FFrameArea->layout()->setContentsMargins(0, 0, 0, 0);
  FSplitter->addWidget(FTree);
  FSplitter->addWidget(FFrameArea);
  // Only the frame area has a stretch factor, so widening the window enlarges the settings and
  // leaves the tree's width alone.
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setCollapsible(0, false);
  layout->addWidget(FSplitter, 1);
  // A null item comes from clearing the selection and is ignored here; ShowPage activates the root
  // page itself in that case.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (FFormShowing && item) ActivateItem(item);
  });

  auto* buttons = new QHBoxLayout;
  FResetButton = new QPushButton(UIString(KXID_RESET_LAYOUT), this);
  FOkButton = new QPushButton(UIString(KXID_OK), this);
  FCancelButton = new QPushButton(UIString(KXID_CANCEL), this);
  FApplyButton = new QPushButton(UIString(KXID_APPLY_FILTER), this);
  FResetButton->setObjectName(QStringLiteral("btResetFrame"));
  FOkButton->setObjectName(QStringLiteral("btOK"));
  FCancelButton->setObjectName(QStringLiteral("btCancel"));
  FApplyButton->setObjectName(QStringLiteral("btApply"));
  FOkButton->setDefault(true);
  // Nothing can be applied until a frame reports a change through FrameCanApplyChanged.
  FApplyButton->setEnabled(false);
  buttons->addWidget(FResetButton);
  buttons->addStretch(1);
  for (QPushButton* button : {FOkButton, FCancelButton, FApplyButton}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(FOkButton, &QPushButton::clicked, this, &TSettingsWindow::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &TSettingsWindow::reject);
  connect(FApplyButton, &QPushButton::clicked, this, &TSettingsWindow::ApplyClick);
  connect(FResetButton, &QPushButton::clicked, this, &TSettingsWindow::ResetClick);

  resize(700, 630);
  // Puts the window's centre on the owner's: at 700 by 630 the own centre is (349, 314), so an
  // owner centred at (1000, 600) gives a top left corner of (651, 286).
  if (owner) move(owner->frameGeometry().center() - rect().center());
}

// The buttons DropFrames touches still exist here, since Qt deletes child widgets in the base
// class destructor, after FRootPage and the other members are gone.
TSettingsWindow::~TSettingsWindow() {
  // The frames go before the pages they stand for.
  DropFrames();
}

std::unique_ptr<TSettingsPage> TSettingsWindow::SetRootPage(std::unique_ptr<TSettingsPage> root) {
  if (root && root.get() == FRootPage.get()) return root;
  // Remembers whether the window was already started: if so, FirstShow runs again below for the
  // new tree, otherwise the new tree waits for the show event.
  const bool building = FFormShowing;
  FFormShowing = false;  // clearing the tree moves its focus; no frame is made for that
  FTree->clear();
  // The frames go while their pages still exist; afterwards the caller may destroy the returned
  // tree freely.
  DropFrames();
  FFormShowing = building;
  std::unique_ptr<TSettingsPage> previous = std::move(FRootPage);
  FRootPage = std::move(root);
  setWindowTitle(FRootPage ? FRootPage->Caption() : QString());
  if (FRootPage)
    for (int32_t i = 0; i < FRootPage->Count(); ++i) AddTreeItems(FRootPage->Child(i), nullptr);
  const bool withTree = !FRootPage || FRootPage->Count() > 0;
  FTree->setVisible(withTree);
  // Handle 1 is the one between the tree and the frame area; it goes with the tree so that a
  // one-page dialog shows no divider.
  FSplitter->handle(1)->setVisible(withTree);
  FTree->expandAll();
  FItemToFocus = FTree->topLevelItem(0);
  // Without any node the root page's own frame is the first to show. With no root at all,
  // ActivateItem finds no page and the area stays empty.
  FFocusRoot = !FItemToFocus;
  // The tree fits its widest caption plus a margin but never drops below 180: with a margin of 22,
  // a content width of 150 gives 180 and one of 200 gives 222.
  FTree->SetWidth(std::max(kLeastTreeWidth, FTree->ContentWidth() + ScaleFromDpi(22, 96)));
  // The lower bound of 1 keeps the frame area's size positive when the splitter is still narrower
  // than the tree.
  FSplitter->setSizes({FTree->width(), std::max(1, FSplitter->width() - FTree->width())});
  if (FFormShowing) FirstShow();
  return previous;
}

// Adds the page and then, recursively, its children, so items stand in the same order as the
// pages. The root page is never passed in, which is why it has no item.
void TSettingsWindow::AddTreeItems(TSettingsPage* page, QTreeWidgetItem* parent) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
  item->setText(0, page->Caption());
  item->setData(0, kPageRole, QVariant::fromValue(static_cast<void*>(page)));
  for (int32_t i = 0; i < page->Count(); ++i) AddTreeItems(page->Child(i), item);
}

QTreeWidgetItem* TSettingsWindow::ItemOf(const TSettingsPage* page) const {
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if (PageOfItem(*it) == page) return *it;
  return nullptr;
}

// Before the first show the answer is the node waiting for focus, as the tree's own selection does
// not count yet.
TSettingsPage* TSettingsWindow::ActivePage() const {
  return FFormShowing ? PageOfItem(FTree->currentItem()) : PageOfItem(FItemToFocus);
}

// Before the first show the choice is only stored, replacing the default node and any pending root
// focus. The root page has no item, so passing it changes nothing; ShowPage handles it.
void TSettingsWindow::SetActivePage(TSettingsPage* page) {
  QTreeWidgetItem* item = page ? ItemOf(page) : nullptr;
  if (!item) return;
  if (FFormShowing) {
    FTree->setCurrentItem(item);
  } else {
    FItemToFocus = item;
    FFocusRoot = false;
  }
}

// Works on a window not yet visible: FirstShow runs at once, and the later show event finds
// FFormShowing set and does not repeat it. FirstShow activates the pending node first, so that
// page's frame is made too when another page is asked for.
TSettingsFrame* TSettingsWindow::ShowPage(TSettingsPage* page) {
  if (!page) return nullptr;
  if (!FFormShowing) FirstShow();
  if (page == FRootPage.get()) {
    FTree->setCurrentItem(nullptr);
    ActivateItem(nullptr);
  } else {
    SetActivePage(page);
  }
  return FActiveFrame;
}

QTreeWidget* TSettingsWindow::PageTree() const { return FTree; }

TSettingsFrame* TSettingsWindow::FrameOf(const TSettingsPage* page) const {
  for (const TPageFrame& entry : FFrames)
    if (entry.page == page) return entry.frame;
  return nullptr;
}

void TSettingsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!FFormShowing) FirstShow();
}

// The flag is set first, because the selection handler ignores changes without it and
// setCurrentItem would then bring up no frame.
void TSettingsWindow::FirstShow() {
  FFormShowing = true;
  if (FFocusRoot) {
    ActivateItem(nullptr);
  } else if (FItemToFocus && !FTree->currentItem()) {
    QTreeWidgetItem* item = FItemToFocus;
    FTree->setCurrentItem(item);
    // Covers the case where selecting the item brought up no frame.
    if (!FActiveFrame) ActivateItem(item);
  }
  FItemToFocus = nullptr;
  FFocusRoot = false;
}

// Saving comes before hiding, so when Save throws, the error is reported and the old frame stays
// active. A frame left is only hidden and keeps its edits for a return to its page or for OK.
void TSettingsWindow::ActivateItem(QTreeWidgetItem* item) {
  Guarded([&] {
    std::unique_ptr<TMemIniFile> transfer;
    if (FActiveFrame) {
      if (FTransferSettings) {
        transfer = std::make_unique<TMemIniFile>(QString());
        FActiveFrame->Save(transfer.get());
      }
      FActiveFrame->hide();
      FActiveFrame = nullptr;
    }
    TSettingsPage* page = item ? PageOfItem(item) : FRootPage.get();
    if (!page) return;
    if (TSettingsFrame* frame = FrameOf(page)) {
      FActiveFrame = frame;
      frame->show();
    } else {
      FActiveFrame = CreatePageFrame(page, item);
    }
    if (FActiveFrame) {
      // A new frame has already loaded from the window's INI in CreatePageFrame; the transferred
      // values are loaded over those.
      if (transfer) FActiveFrame->Load(transfer.get());
      FHelpContext = FActiveFrame->HelpContext();
      PutButtonsAfterActiveFrameInTabOrder();
    }
  });
}

// Frames are made after the buttons, when their page is first shown, so their controls would
// follow the buttons in the focus chain; so would controls a frame adds later.
void TSettingsWindow::PutButtonsAfterActiveFrameInTabOrder() {
  // The focus chain is a ring, so the walk ends on returning to the window; what remains is the
  // last control of the active frame that Tab can reach. Without one the order is left alone.
  QWidget* last = nullptr;
  for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
    if (FActiveFrame->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus)) last = widget;
  if (!last) return;
  for (QWidget* button : {FResetButton, FOkButton, FCancelButton, FApplyButton}) {
    setTabOrder(last, button);
    last = button;
  }
}

// Creates, names and loads the frame, and only then connects its events, so changes during loading
// do not reach the buttons; the two calls at the end fetch the resulting state instead. The links
// flag marks the second attempt after a failed load.
TSettingsFrame* TSettingsWindow::CreatePageFrame(TSettingsPage* page, QTreeWidgetItem* item, bool links) {
  std::unique_ptr<TSettingsFrame> frame(links || page->IsGrouping() ? nullptr
                                                                    : CreateSettingsFrame(page->FrameClass()));
  if (!frame) {
    auto* link = new TLinkedSettingsFrame;
    link->SetConnections(page, FTree, item);
    frame.reset(link);
  }
  // Until release, both the parent and the unique_ptr refer to the frame. If loading fails, the
  // pointer deletes it, and Qt takes it out of the parent and its layout.
  frame->setParent(FFrameArea);
  // The page scrolls, but it is no Tab stop of its own: Tab goes to its controls.
  frame->setFocusPolicy(Qt::NoFocus);
  FFrameArea->layout()->addWidget(frame.get());
  QString name = SettingsFrameClassName(frame.get());
  if (name.isEmpty()) name = QString::fromLatin1(frame->metaObject()->className());
  // The name encodes the place in the tree, both numbers counting from zero: the third child of a
  // top-level node ends in _Level1Index2.
  frame->setObjectName(item ? name + QStringLiteral("_Level%1Index%2").arg(LevelOfItem(item)).arg(IndexOfItem(item))
                            : name + QStringLiteral("_root"));
  frame->SetIniFile(FIniFile);
  if (FOnFrameCreated) FOnFrameCreated(frame.get());
  try {
    frame->Load();
  } catch (const std::exception& e) {
    // A frame that cannot load stands aside for the links of its sub-pages.
    ShowExceptionMessage(e);
    // The link frame has no further substitute, so its failure goes on to Guarded in ActivateItem;
    // without this the retry would recurse endlessly.
    if (links) throw;
    frame.reset();
    return CreatePageFrame(page, item, true);
  }
  TSettingsFrame* made = frame.release();
  // The handler is looked up at each call, so one assigned after the frame was made still takes
  // effect.
  made->OnApply = [this](TSettingsFrame* sender) {
    if (FOnFrameApply) FOnFrameApply(sender);
  };
  made->OnSave = [this](TSettingsFrame* sender) {
    if (FOnFrameSave) FOnFrameSave(sender);
  };
  made->OnValidChanged = [this](TSettingsFrame* sender) { FrameValidChanged(sender); };
  made->OnCanApplyChanged = [this](TSettingsFrame* sender) { FrameCanApplyChanged(sender); };
  // The frame is listed and made active before the state calls below, which read FFrames or
  // FActiveFrame depending on the save mode.
  FFrames.push_back({page, made});
  FActiveFrame = made;
  made->show();
  FrameValidChanged(made);
  FrameCanApplyChanged(made);
  return made;
}

// The list is emptied before the frames are deleted, so anything called during their destruction
// finds no dangling entry. The buttons return to their state without frames: OK enabled, Apply
// disabled.
void TSettingsWindow::DropFrames() {
  FActiveFrame = nullptr;
  std::vector<TPageFrame> frames;
  frames.swap(FFrames);
  for (const TPageFrame& entry : frames) delete entry.frame;
  FApplyButton->setEnabled(false);
  FOkButton->setEnabled(true);
}

std::vector<TSettingsFrame*> TSettingsWindow::ButtonFrames() const {
  std::vector<TSettingsFrame*> frames;
  if (FFrameSaveMode == fsActive) {
    if (FActiveFrame) frames.push_back(FActiveFrame);
  } else {
    for (const TPageFrame& entry : FFrames) frames.push_back(entry.frame);
  }
  return frames;
}

// One applicable frame is enough to enable Apply, so the others are asked only when the sender has
// nothing to apply. If two frames have changes and one is applied, the other keeps the button
// enabled.
void TSettingsWindow::FrameCanApplyChanged(TSettingsFrame* frame) {
  if (FFrameSaveMode == fsActive) {
    FApplyButton->setEnabled(FActiveFrame && FActiveFrame->CanApply());
  } else if (frame->CanApply()) {
    FApplyButton->setEnabled(true);
  } else {
    FApplyButton->setEnabled(
        std::any_of(FFrames.begin(), FFrames.end(), [](const TPageFrame& entry) { return entry.frame->CanApply(); }));
  }
}

// While OK is enabled, only the sender can spoil it; once disabled, every frame must be valid
// again. With two invalid frames, correcting one leaves OK disabled.
void TSettingsWindow::FrameValidChanged(TSettingsFrame* frame) {
  if (FFrameSaveMode == fsActive) {
    FOkButton->setEnabled(FActiveFrame && FActiveFrame->Valid());
  } else if (FOkButton->isEnabled()) {
    FOkButton->setEnabled(frame->Valid());
  } else {
    FOkButton->setEnabled(
        std::all_of(FFrames.begin(), FFrames.end(), [](const TPageFrame& entry) { return entry.frame->Valid(); }));
  }
}

// Stops at the first exception derived from std::exception, so the rest of the operation is
// skipped and what it did before stands. Other exception types pass through.
bool TSettingsWindow::Guarded(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
    return false;
  }
}

void TSettingsWindow::ApplyClick() {
  Guarded([this] {
    for (TSettingsFrame* frame : ButtonFrames()) frame->Apply();
  });
}

void TSettingsWindow::ResetClick() {
  Guarded([this] {
    if (FActiveFrame) FActiveFrame->Reset();
  });
}

// Can be called without a click on OK, hence the check of the button. Each frame is applied and
// saved before the next one, so when a later frame throws, the earlier ones are already saved and
// the window stays open.
void TSettingsWindow::accept() {
  if (!FOkButton->isEnabled()) return;
  const bool done = Guarded([this] {
    for (TSettingsFrame* frame : ButtonFrames()) {
      frame->Apply();
      frame->Save();
    }
  });
  if (done) QDialog::accept();
}

// Closes the window even when a frame's Cancel throws, unlike accept.
void TSettingsWindow::reject() {
  Guarded([this] {
    for (TSettingsFrame* frame : ButtonFrames()) frame->Cancel();
  });
  QDialog::reject();
}

// The registration has to come first, as the frame is created from its class name.
bool ShowFirstRunSettings(TMemIniFile& ini, uint32_t captionId) {
  RegisterServicesSettingsFrames();
  TSettingsWindow window;
  window.SetIniFile(&ini);
  window.SetRootPage(std::make_unique<TSettingsPage>(UIString(captionId), QStringLiteral("TAppUpdatesFrame")));
  // OK alone, at the right edge where Apply stands otherwise.
  for (QPushButton* button : {window.ResetButton(), window.CancelButton(), window.ApplyButton()}) button->hide();
  // Makes the frame before the dialog runs, since its size is measured below. The root has no
  // sub-pages, so the tree is hidden.
  window.ShowPage(window.RootPage());
  // The question is two check boxes and a link: the box is as large as they need, not as the
  // settings window with its page tree.
  if (TSettingsFrame* frame = window.ActiveFrame(); frame && frame->widget()) {
    // The frame's border counts on both sides: a content height of 120 with a border of 1 needs
    // 122.
    frame->setMinimumHeight(frame->widget()->sizeHint().height() + 2 * frame->frameWidth());
    frame->setMinimumWidth(frame->widget()->sizeHint().width() + 2 * frame->frameWidth());
  }
  window.adjustSize();
  window.resize(window.minimumSizeHint());
  if (QWidget* owner = ApplicationMainForm(); owner && owner->isVisible())
    window.move(owner->frameGeometry().center() - window.rect().center());
  if (!DialogPresenter().ExecuteDialog(window)) return false;
  ini.UpdateFile();
  return true;
}
