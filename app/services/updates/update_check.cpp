#include "services/updates/update_check.h"

#include "coregui/uibase/usage_trace.h"
#include "services/app_settings.h"
#include "services/updates/device_report.h"
#include "services/updates/update_offers.h"

#include <QTimer>

#include <nlohmann/json.hpp>

namespace {

constexpr int kCheckForUpdatesDelayMs = 30000;

// A successful check answers with the array of offers; a failure answers with an error value.
void UpdateCheckResultAutomatic(const nlohmann::json& response) {
  ShowUpdateOffers(true, response.is_array(), response);
}
void UpdateCheckResultManual(const nlohmann::json& response) { ShowUpdateOffers(false, response.is_array(), response); }

void SendAutomaticUpdateCheck() { GetDeviceInfoJSON(UpdateCheckResultAutomatic); }

void CheckForUpdatesTimerFired() {
  const bool notify = GetCheckForUpdatesEnabled();
  TUsageStatistics::Trace(notify ? QStringLiteral("AppStart.CheckForUpdates")
                                 : QStringLiteral("AppStart.CheckForUpdatesNoNotify"));
  // The request itself is the update service's, and it leaves the machine only when switched on.
  if (notify) SendAutomaticUpdateCheck();
}

}  // namespace

void SendManualUpdateCheck() { GetDeviceInfoJSON(UpdateCheckResultManual); }

QTimer* StartAutomaticUpdateCheck(QObject* owner) {
  auto* timer = new QTimer(owner);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    CheckForUpdatesTimerFired();
    timer->deleteLater();
  });
  timer->start(kCheckForUpdatesDelayMs);
  return timer;
}
