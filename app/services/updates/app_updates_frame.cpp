#include "services/updates/app_updates_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/link_opening.h"
#include "services/app_settings.h"
#include "services/updates/update_setting_keys.h"
#include "services/usage_statistics.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
using updatekeys::kCheckForUpdates;
using updatekeys::kEnabled;
using updatekeys::kUsageStatistics;
constexpr int32_t kAppUpdatesHelpContext = 901;
}  // namespace

TAppUpdatesFrame::TAppUpdatesFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  FCheckForUpdates = new QCheckBox(UIString(KXID_ANNOUNCE_AVAILABLE_UPDATES), page);
  FUsageStatistics = new QCheckBox(UIString(KXID_COLLECT_USAGE_STATISTICS), page);
  const QString target = UIString(KXID_WEB_ADDRESS) + QStringLiteral("/usagestats");
  llPrivacyPolicy = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                   .arg(target.toHtmlEscaped(), UIString(KXID_PRIVACY_POLICY).toHtmlEscaped()),
                               page);
  llPrivacyPolicy->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(llPrivacyPolicy, &QLabel::linkActivated, this, [](const QString& link) { OpenURL(link); });
  layout->addWidget(FCheckForUpdates);
  layout->addWidget(FUsageStatistics);
  layout->addWidget(llPrivacyPolicy);
  layout->addStretch();
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kAppUpdatesHelpContext);
  for (QCheckBox* box : {FCheckForUpdates, FUsageStatistics})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateState(); });
}

void TAppUpdatesFrame::ShowAppUpdatesSettings(const TAppUpdatesFrameSettings& settings) {
  FCheckForUpdates->setChecked(settings.bCheckForUpdates);
  FUsageStatistics->setChecked(settings.bUsageStatistics);
}

TAppUpdatesFrameSettings TAppUpdatesFrame::Shown() const {
  return {FCheckForUpdates->isChecked(), FUsageStatistics->isChecked()};
}

// A reset shows the stored values, as an absent one shows off.
void TAppUpdatesFrame::DoLoad(TMemIniFile& ini) {
  if (!IsResetting())
    FOriginalSettings = FCurrentSettings = {ini.ReadBool(kCheckForUpdates, kEnabled, false),
                                            ini.ReadBool(kUsageStatistics, kEnabled, false)};
  ShowAppUpdatesSettings(FOriginalSettings);
}

void TAppUpdatesFrame::DoSave(TMemIniFile& ini) {
  ini.WriteBool(kCheckForUpdates, kEnabled, FCheckForUpdates->isChecked());
  ini.WriteBool(kUsageStatistics, kEnabled, FUsageStatistics->isChecked());
}

void TAppUpdatesFrame::UpdateState() {
  const TAppUpdatesFrameSettings shown = Shown();
  SetModified(shown.bCheckForUpdates != FOriginalSettings.bCheckForUpdates ||
              shown.bUsageStatistics != FOriginalSettings.bUsageStatistics);
  SetCanApply(shown.bCheckForUpdates != FCurrentSettings.bCheckForUpdates ||
              shown.bUsageStatistics != FCurrentSettings.bUsageStatistics);
}

void TAppUpdatesFrame::Apply() {
  if (FUsageStatistics->isChecked())
    StartUsageStatistics(GetUsageStatisticsId());
  else
    StopUsageStatistics();
  FCurrentSettings = Shown();
  TSettingsFrame::Apply();
  UpdateState();
}

void TAppUpdatesFrame::Cancel() {
  ShowAppUpdatesSettings(FOriginalSettings);
  Apply();
}
