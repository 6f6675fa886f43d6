#include "services/updates/update_offers.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/system_id.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/notification.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"
#include "services/updates/device_report.h"
#include "services/updates/json_services.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

namespace {

const QString kIgnoredSection = QStringLiteral("AutomaticCheckForUpdatesIgnored");

QString Member(const nlohmann::json& element, const char* name) {
  QString text;
  return TryGetJSONString(element, QString::fromLatin1(name), text) ? text : QString();
}

// Links of a remote answer open only as web addresses: any other scheme could start a local
// program.
bool IsWebAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void AddWebLink(TNotification& notification, uint32_t caption, const QString& address) {
  if (IsWebAddress(address)) notification.AddLink(UIString(caption), address);
}

void IgnoreUpdate(const QString& md5) {
  TAppIniAccess ini;
  ini->WriteString(kIgnoredSection, md5, QString());
  ini->UpdateFile();
}

void ShowOffer(const nlohmann::json& element, bool automatic, const QString& idSuffix, TMemIniFile* ini) {
  const QString md5 = Member(element, "checksumMD5");
  if (automatic && ini->ValueExists(kIgnoredSection, md5)) return;
  // A name in none of the interface's languages raises and skips this offer.
  const QString name = GetLocalizedJSONString(element.contains("name") ? element["name"] : nlohmann::json(), QString());
  auto* notification = new TNotification;
  // The text reads "Version %s of %s": the version goes first, so the sentence names the program.
  notification->SetText(FormatText(UIString(KXID_VERSION_OF_IS_AVAILABLE), {Member(element, "version"), name}));
  if (automatic && !md5.isEmpty()) {
    notification->AddLink(UIString(KXID_SKIP_THIS_VERSION), [md5](TNotification* bar, const QVariant&) {
      IgnoreUpdate(md5);
      bar->Close();
    });
  }
  if (const QString log = Member(element, "changelogurl"); !log.isEmpty())
    AddWebLink(*notification, KXID_WHAT_S_NEW, log + QStringLiteral("?v=") + GetFileVersionStr());
  if (const QString url = Member(element, "url"); !url.isEmpty())
    AddWebLink(*notification, KXID_DOWNLOAD, url + idSuffix);
  notification->Show();
}

}  // namespace

void ShowUpdateOffers(bool automatic, bool succeeded, const nlohmann::json& result) {
  std::optional<TAppIniAccess> ini;
  if (automatic) ini.emplace();
  if (!succeeded || !result.is_array()) return;
  const QString systemId = GetSystemID();
  const QString idSuffix = systemId.isEmpty() ? QString() : QStringLiteral("?id=") + systemId;
  for (const nlohmann::json& element : result) {
    try {
      ShowOffer(element, automatic, idSuffix, ini ? &**ini : nullptr);
    } catch (const std::exception&) {
      // This offer cannot be read; the others still show.
    }
  }
}
