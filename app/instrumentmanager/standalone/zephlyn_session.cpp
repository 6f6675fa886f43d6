#include "instrumentmanager/standalone/zephlyn_session.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/edit_dialogs.h"
#include "instrumentmanager/standalone/http_client.h"
#include "objectmodel/values/text_format.h"

#include <QBuffer>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

constexpr int32_t kHttpForbidden = 403;
constexpr int32_t kHttpInstrumentError = 500;
constexpr qsizetype kQuotedBodyLength = 1000;

// Enough bytes for the quoted characters, however they are encoded.
QString QuotedBody(const QByteArray& body) {
  return QString::fromUtf8(body.left(kQuotedBodyLength * 4)).left(kQuotedBodyLength);
}

// A target that got a refusal page takes the repeated answer from its start.
void CutBack(QIODevice& target) {
  if (auto* file = qobject_cast<QFileDevice*>(&target)) {
    file->seek(0);
    file->resize(0);
  } else if (auto* buffer = qobject_cast<QBuffer*>(&target)) {
    buffer->seek(0);
    buffer->buffer().clear();
  } else {
    target.seek(0);
  }
}

std::optional<QString>& PasswordCache() {
  static std::optional<QString> cache;
  return cache;
}

QString CachedPassword() { return PasswordCache() ? *PasswordCache() : DefaultWebPassword(); }

TStandaloneEnabledRequest& EnabledRequest() {
  static TStandaloneEnabledRequest request;
  return request;
}

}  // namespace

EInvalidPassword::EInvalidPassword() : Exception(UIString(KXID_INVALID_PASSWORD)) {}

THTTPSessionZephlyn::THTTPSessionZephlyn() : FHTTPClient(std::make_unique<THttpClient>()) {}

THTTPSessionZephlyn::~THTTPSessionZephlyn() = default;

void THTTPSessionZephlyn::SetHostname(const QString& value) {
  if (value == FHostname) return;
  Logout();
  FHostname = value;
}

void THTTPSessionZephlyn::SetPassword(const QString& value) {
  if (value == FPassword) return;
  Logout();
  FPassword = value;
}

void THTTPSessionZephlyn::Login() {
  Logout();
  const QString url = QStringLiteral("http://") + FHostname + QStringLiteral("/rpc/login");
  const THttpResponse response = FHTTPClient->PostForm(
      url, {{QStringLiteral("password"), FPassword.toUtf8(), {}}, {QStringLiteral("submit"), "Sign In", {}}});
  if (response.StatusCode == kHttpForbidden) throw EInvalidPassword();
  CheckResponseStatus(response, url);
  FLoggedIn = true;
}

void THTTPSessionZephlyn::TryLogin() {
  if (!FLoggedIn) Login();
}

THttpResponse THTTPSessionZephlyn::Request(const QString& url, QIODevice* target) {
  TryLogin();
  THttpResponse response = FHTTPClient->Get(url, target);
  if (response.StatusCode == kHttpForbidden) {
    Login();
    if (target) CutBack(*target);
    response = FHTTPClient->Get(url, target);
  }
  CheckResponseStatus(response, url);
  return response;
}

void THTTPSessionZephlyn::UploadSetfile(const QByteArray& setfile) {
  TryLogin();
  const QString url = QStringLiteral("http://") + FHostname + QStringLiteral("/rpc/measurement_setfiles/upload");
  CheckResponseStatus(FHTTPClient->PostForm(url, {{QStringLiteral("file"), setfile, QStringLiteral("setfile.kxs")}}),
                      url);
}

void CheckResponseStatus(const THttpResponse& response, const QString& url) {
  const int32_t status = response.StatusCode;
  if (status / 100 >= 1 && status / 100 <= 3) return;
  if (status == kHttpInstrumentError)
    throw Exception(FormatText(QStringLiteral("Instrument error: %s"), {QuotedBody(response.Body)}));
  throw Exception(FormatText(QStringLiteral("URL '%s' returned error %d ( %s ): %s"),
                             {url, status, response.StatusText, QuotedBody(response.Body)}));
}

QString MeasuringModeURL(const QString& host, TStandaloneInstrumentMode mode) {
  return QStringLiteral("http://") + host + QStringLiteral("/rpc/set_measuring_mode/") +
         (mode == simStandalone ? QStringLiteral("Standalone") : QStringLiteral("Instrument"));
}

QString StandaloneEnabledURL(const QString& host, bool enabled) {
  return QStringLiteral("http://") + host + QStringLiteral("/rpc/set_standalone_enabled/") +
         (enabled ? QStringLiteral("on") : QStringLiteral("off"));
}

QString DeleteAllMeasurementsURL(const QString& host) {
  return QStringLiteral("http://") + host + QStringLiteral("/rpc/measurements/delete_all");
}

void InstrumentRequest(const QString& host, const QString& password, const QString& url) {
  THTTPSessionZephlyn session;
  session.SetHostname(host);
  session.SetPassword(password);
  session.Login();
  CheckResponseStatus(session.HTTPClient().Get(url), url);
}

void SetStandaloneEnabledRequest(TStandaloneEnabledRequest request) { EnabledRequest() = std::move(request); }

void SetStandaloneEnabled(const QString& host, const QString& password, bool enabled) {
  if (EnabledRequest()) return EnabledRequest()(host, password, enabled);
  InstrumentRequest(host, password, StandaloneEnabledURL(host, enabled));
}

bool IsStandaloneMeasuringMode(const QString& host) {
  const QString url = QStringLiteral("http://") + host + QStringLiteral("/rpc/get_settings");
  THttpClient client;
  const THttpResponse response = client.Get(url);
  CheckResponseStatus(response, url);
  const QJsonDocument settings = QJsonDocument::fromJson(response.Body);
  const QJsonValue mode =
      settings.isObject() ? settings.object().value(QStringLiteral("measuring_mode")) : QJsonValue();
  if (mode.isString() && mode.toString() == QStringLiteral("Standalone")) return true;
  if (mode.isString() && mode.toString() == QStringLiteral("Instrument")) return false;
  throw Exception(FormatText(QStringLiteral("Invalid respons on URL:%s reponds:%s"), {url, QuotedBody(response.Body)}));
}

bool TryInstrumentPassword(const QString& host, const QString& password) {
  THTTPSessionZephlyn session;
  session.SetHostname(host);
  session.SetPassword(password);
  try {
    session.TryLogin();
  } catch (const EInvalidPassword&) {
    return false;
  }
  return true;
}

bool GetInstrumentPassword(const QString& host, QString& password) {
  password = CachedPassword();
  if (TryInstrumentPassword(host, password)) return true;
  const QString defaultPassword = DefaultWebPassword();
  if (password != defaultPassword) {
    password = defaultPassword;
    if (TryInstrumentPassword(host, password)) return true;
  }
  for (;;) {
    password.clear();
    if (!InputPasswordDialog(password)) {
      password.clear();
      return false;
    }
    if (TryInstrumentPassword(host, password)) {
      PasswordCache() = password;
      return true;
    }
  }
}

QString DefaultWebPassword() {
  TAppIniAccess ini;
  return ini->ReadString(QStringLiteral("Standalone instruments"), QStringLiteral("Default web password"),
                         QStringLiteral("quarmo"));
}

void ClearInstrumentPasswordCache() { PasswordCache().reset(); }
