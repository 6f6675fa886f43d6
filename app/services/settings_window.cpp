#include "services/settings_window.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/settings_frame.h"
#include "services/app_updates_frame.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

TSettingsWindow::TSettingsWindow(TSettingsFrame* page, TMemIniFile& ini, const QString& caption, QWidget* parent)
    : QDialog(parent), FPage(page) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  page->setParent(this);
  page->SetIniFile(&ini);
  page->Load();
  layout->addWidget(page);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TSettingsWindow::accept);
  layout->addWidget(buttons);
}

void TSettingsWindow::accept() {
  FPage->Apply();
  FPage->Save();
  QDialog::accept();
}

void TSettingsWindow::reject() {
  FPage->Cancel();
  QDialog::reject();
}

bool ShowFirstRunSettings(TMemIniFile& ini, uint32_t captionId) {
  TSettingsWindow window(new TAppUpdatesFrame, ini, UIString(captionId));
  if (!DialogPresenter().ExecuteDialog(window)) return false;
  ini.UpdateFile();
  return true;
}
