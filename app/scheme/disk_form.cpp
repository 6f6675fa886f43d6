/*
 * Shows the progress of an automatic saving through three callbacks hooked into the TAutoDisk
 * object. Closing the window reports once through the stored function, and the destructor then
 * unhooks whatever is still connected. Either object may go first: a dying TAutoDisk clears the
 * pointer here, and a dying window clears the callbacks there.
 */
#include "scheme/disk_form.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/text_format.h"
#include "scheme/auto_disk.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {
constexpr int32_t kDiskFormHelpContext = 1162;
}  // namespace

TDiskForm::TDiskForm(TAutoDisk* autoDisk, std::function<void()> onClosed)
    : QWidget(nullptr, Qt::Window), FAutoDisk(autoDisk), FOnClosed(std::move(onClosed)) {
  setObjectName(QStringLiteral("DiskForm"));
  // Qt deletes the window after an accepted close, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("HelpContext", kDiskFormHelpContext);
  resize(299, 136);

  Label2 = new QLabel(UIString(KXID_SAVING_EVERY_MEASUREMENT), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(8, 16, 281, 25);
  Label2->setAlignment(Qt::AlignCenter);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(16, 40, 265, 25);
  Label1->setAlignment(Qt::AlignCenter);
  btStop = new QPushButton(UIString(KXID_STOP), this);
  btStop->setObjectName(QStringLiteral("btStop"));
  btStop->setGeometry(112, 70, 75, 25);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(0, 111, 299, 25);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  setTabOrder(ProgressBar1, btStop);
  connect(btStop, &QPushButton::clicked, this, &QWidget::close);

  FAutoDisk->OnNewFile = [this](TAutoDisk*) { AutoDiskNewFile(); };
  FAutoDisk->OnCaptionChanged = [this](TAutoDisk*) { AutoDiskCaptionChanged(); };
  // The pointer is cleared before closing so that Forget() does not reach into the object being
  // destroyed, or empty this callback while it runs.
  FAutoDisk->OnDestroy = [this](TAutoDisk*) {
    FAutoDisk = nullptr;
    close();
  };
  // The caption may have been set before the hook existed, so the title is fetched once here.
  AutoDiskCaptionChanged();
}

TDiskForm::~TDiskForm() { Forget(); }

void TDiskForm::Forget() {
  FOnClosed = nullptr;
  if (!FAutoDisk) return;
  FAutoDisk->OnNewFile = nullptr;
  FAutoDisk->OnCaptionChanged = nullptr;
  FAutoDisk->OnDestroy = nullptr;
  FAutoDisk = nullptr;
}

void TDiskForm::closeEvent(QCloseEvent* event) {
  event->accept();
  // Emptying the member before the call keeps a second close, or a close from within the callback,
  // from reporting again.
  if (auto onClosed = std::exchange(FOnClosed, nullptr)) onClosed();
}

void TDiskForm::AutoDiskNewFile() {
  Label1->setText(FormatText(UIString(KXID_LAST_FILE_WRITTEN), {QFileInfo(FAutoDisk->LastFileName()).fileName()}));
  // The counter still holds the new file's own number.
  const double span = std::max<double>(double(FAutoDisk->MaxFileCount()) - 1, 1);
  // Numbers count from 0, so with 5 files number 1 gives 25 and number 4 gives 100. The lower
  // limit of 1 on the span prevents a division by zero for a single file.
  ProgressBar1->setValue(int(std::lround(double(FAutoDisk->Counter()) * 100 / span)));
}

void TDiskForm::AutoDiskCaptionChanged() { setWindowTitle(FAutoDisk->Caption()); }
