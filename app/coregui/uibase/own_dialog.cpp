#include "coregui/uibase/own_dialog.h"

#include "core/resources/kx_strings.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"

#include "coregui/resources/small_controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr uint32_t kTextClose = 0x0010009A, kTextHelp = 0x001000BD;
}  // namespace

TOwnDialog::TOwnDialog(QWidget* owner) : TOwnForm(owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  FContent = new QWidget(this);
  FContentLayout = new QVBoxLayout(FContent);
  FContentLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FContent, 1);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* buttons = new QHBoxLayout(pnlBottom);
  buttons->setContentsMargins(0, 0, 0, 0);
  btHelp = new QPushButton(UIString(kTextHelp), pnlBottom);
  btHelp->setObjectName(QStringLiteral("btHelp"));
  btClose = new QPushButton(UIString(kTextClose), pnlBottom);
  btClose->setObjectName(QStringLiteral("btClose"));
  chkAlwaysOnTop = new QCheckBox(FAcAlwaysOnTop->text(), pnlBottom);
  chkAlwaysOnTop->setObjectName(QStringLiteral("chkAlwaysOnTop"));
  buttons->addWidget(chkAlwaysOnTop);
  buttons->addStretch(1);
  buttons->addWidget(btHelp);
  buttons->addWidget(btClose);
  layout->addWidget(pnlBottom);
  btHelp->setEnabled(FAcHelp->isEnabled());
  connect(btHelp, &QPushButton::clicked, FAcHelp, &QAction::trigger);
  connect(chkAlwaysOnTop, &QCheckBox::toggled, FAcAlwaysOnTop, &QAction::setChecked);
  connect(FAcAlwaysOnTop, &QAction::toggled, chkAlwaysOnTop, &QCheckBox::setChecked);
  connect(btClose, &QPushButton::clicked, this, &QWidget::close);
  FAcAlwaysOnTop->setChecked(true);
}

TPNGImageList* GetOwnDialogImages() {
  static const std::unique_ptr<TPNGImageList> images = [] {
    auto list = std::make_unique<TPNGImageList>();
    const int size = ScaleImageSize(24);
    list->SetSize(size, size);
    list->SetListID(MainImageSet());
    return list;
  }();
  return images.get();
}
