/*
 * Offers two check boxes for settings that are both off by default. DoLoad and DoSave carry them
 * from and to the given INI, and a toggle in between marks the page as modified and ready to
 * apply. Saving also puts the choice into effect by starting or stopping the usage statistics.
 */
#include "services/app_updates_frame.h"

#include "core/resources/mem_ini_file.h"
#include "services/app_settings.h"
#include "services/update_setting_keys.h"
#include "services/usage_statistics.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {
using updatekeys::kCheckForUpdates;
using updatekeys::kEnabled;
using updatekeys::kUsageStatistics;
}  // namespace

TAppUpdatesFrame::TAppUpdatesFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  FCheckForUpdates = new QCheckBox(tr("Check for updates"), page);
  FUsageStatistics = new QCheckBox(tr("Send anonymous usage statistics"), page);
  layout->addWidget(FCheckForUpdates);
  layout->addWidget(FUsageStatistics);
  layout->addStretch();
  setWidget(page);
  for (QCheckBox* box : {FCheckForUpdates, FUsageStatistics})
    connect(box, &QCheckBox::toggled, this, [this] {
      SetModified(true);
      SetCanApply(true);
    });
}

void TAppUpdatesFrame::DoLoad(TMemIniFile& ini) {
  FCheckForUpdates->setChecked(ini.ReadBool(kCheckForUpdates, kEnabled, false));
  FUsageStatistics->setChecked(ini.ReadBool(kUsageStatistics, kEnabled, false));
}

void TAppUpdatesFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(kCheckForUpdates, kEnabled, FCheckForUpdates->isChecked());
  ini.WriteBool(kUsageStatistics, kEnabled, FUsageStatistics->isChecked());
  // The id is requested only with the box checked, because GetUsageStatisticsId creates and stores
  // one when none exists.
  if (FUsageStatistics->isChecked())
    StartUsageStatistics(GetUsageStatisticsId());
  else
    StopUsageStatistics();
}
