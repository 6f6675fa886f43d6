#include "coregui/uibase/own_form.h"

#include "core/resources/kx_strings.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"

#include <QIcon>
#include <QPixmap>

namespace {
constexpr uint32_t kAlwaysOnTopTextID = 0x1001B6;
constexpr int kAlwaysOnTopImageIndex = 1;
}

TOwnForm::TOwnForm(QWidget* AOwner) : QWidget(AOwner, Qt::Window), FAcAlwaysOnTop(new TKXAction(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  FAcAlwaysOnTop->setCheckable(true);
  FAcAlwaysOnTop->setText(UIString(kAlwaysOnTopTextID));
  const int size = ScaleImageSize(16);
  if (const TKxImageList* images = TGlobalImageLists::GetImageList(size, size); images->Count() > kAlwaysOnTopImageIndex)
    FAcAlwaysOnTop->setIcon(QIcon(QPixmap::fromImage(images->Image(kAlwaysOnTopImageIndex))));
  connect(FAcAlwaysOnTop, &QAction::toggled, this, [this](bool on) { SetAlwaysOnTop(on); });
}

bool TOwnForm::AlwaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TOwnForm::SetAlwaysOnTop(bool value) {
  if (value != AlwaysOnTop()) {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, value);
    if (shown) show();  // changing the flags hides a shown window
  }
  FAcAlwaysOnTop->setChecked(value);
}
