/*
 * Builds the common frame of the dialogs and supplies the icon list that tool dialogs share. The
 * constructor stacks an empty content area over the bottom panel and wires the panel's controls.
 * The check box itself holds the always-on-top state, which is applied on every toggle and again
 * on each show.
 */
#include "coregui/uibase/own_dialog.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"

#include "coregui/uibase/application_help.h"
#include "coregui/uibase/keyboard_on_open.h"
#include "coregui/uibase/main_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TOwnDialog::TOwnDialog(QWidget* owner) : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  FContent = new QWidget(this);
  FContentLayout = new QVBoxLayout(FContent);
  FContentLayout->setContentsMargins(0, 0, 0, 0);
  // The stretch factor gives the content area the extra height when the dialog grows.
  layout->addWidget(FContent, 1);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* buttons = new QHBoxLayout(pnlBottom);
  buttons->setContentsMargins(0, 0, 0, 0);
  btHelp = new QPushButton(UIString(KXID_HELP), pnlBottom);
  btHelp->setObjectName(QStringLiteral("btHelp"));
  btClose = new QPushButton(UIString(KXID_CLOSE), pnlBottom);
  btClose->setObjectName(QStringLiteral("btClose"));
  chkAlwaysOnTop = new QCheckBox(UIString(KXID_ALWAYS_ON_TOP), pnlBottom);
  chkAlwaysOnTop->setObjectName(QStringLiteral("chkAlwaysOnTop"));
  buttons->addWidget(chkAlwaysOnTop);
  buttons->addStretch(1);
  buttons->addWidget(btHelp);
  buttons->addWidget(btClose);
  layout->addWidget(pnlBottom);
  btHelp->setEnabled(ApplicationHelpAvailable());
  // The context is read at the click, so a value set after construction counts.
  connect(btHelp, &QPushButton::clicked, this, [this] { ShowApplicationHelp(FHelpContext); });
  // Ticked before the connection is made, so the handler does not run during construction;
  // showEvent applies this initial state.
  chkAlwaysOnTop->setChecked(true);
  connect(chkAlwaysOnTop, &QCheckBox::toggled, this, [this](bool on) { ApplyAlwaysOnTop(this, on); });
  // Closing a modal run through the button is its positive end (result 1).
  connect(btClose, &QPushButton::clicked, this, [this] { isModal() ? done(1) : void(close()); });
}

bool TOwnDialog::AlwaysOnTop() const { return chkAlwaysOnTop->isChecked(); }

// A changed value reaches the window through the toggled signal; setting the same value again
// emits nothing.
void TOwnDialog::SetAlwaysOnTop(bool value) { chkAlwaysOnTop->setChecked(value); }

void TOwnDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ApplyAlwaysOnTop(this, AlwaysOnTop());
  // Spontaneous show events come from the window system, as when a minimised window is restored,
  // and must not take the keyboard.
  if (!event->spontaneous()) TakeKeyboardWhenOpenedForTheUser(*this);
}

TPNGImageList* GetOwnDialogImages() {
  // The initialiser runs once, so the scaled size and image set are those of the first call. The
  // list stays owned here; callers must not delete it.
  static const std::unique_ptr<TPNGImageList> images = [] {
    auto list = std::make_unique<TPNGImageList>();
    const int size = ScaleImageSize(24);
    list->SetSize(size, size);
    list->SetListID(MainImageSet());
    return list;
  }();
  return images.get();
}
