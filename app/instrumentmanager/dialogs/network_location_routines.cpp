#include "instrumentmanager/dialogs/network_location_routines.h"

#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form_chk.h"
#include "objectmodel/values/text_format.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

#include <exception>
#include <limits>
#include <optional>

namespace {

// The whole text as a 32-bit integer: leading blanks, a sign, decimal or hexadecimal after "$"
// or "0x".
std::optional<int64_t> LocationTextToInt(const QString& text) {
  QString rest = text;
  SkipWhiteSpace(rest);
  const bool negative = rest.startsWith(u'-');
  if (negative || rest.startsWith(u'+')) rest.remove(0, 1);
  int64_t value = 0;
  try {
    const uint32_t flags = kParseIntegerHex | kParseIntegerHexNeedsPrefix | kParseIntegerKeepWhiteSpace;
    if (!ParseInteger(rest, value, flags) || !rest.isEmpty()) return {};
  } catch (const std::exception&) {
    return {};
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return {};
  return value;
}

bool IsHostNameChar(QChar ch) {
  const char16_t c = ch.unicode();
  return c == u'-' || c == u'.' || c == u'_' || c == u'~' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
         (c >= u'a' && c <= u'z');
}

bool IsValidHost(const QString& host) {
  if (host.isEmpty()) return false;
  const QStringList fields = host.split(u'.');
  if (fields.last().isEmpty()) return false;
  if (LocationTextToInt(fields.last())) {
    if (fields.size() != 4) return false;
    for (const QString& field : fields) {
      const std::optional<int64_t> part = LocationTextToInt(field);
      if (!part || *part < 0 || *part > 255) return false;
    }
    return true;
  }
  for (const QChar ch : host)
    if (!IsHostNameChar(ch)) return false;
  return true;
}

template <class TForm>
bool RunLocationForm(TForm& form, QString& location) {
  form.setWindowTitle(TextOrDefault(KXID_NETWORK_LOCATION, QStringLiteral("Network location")));
  form.Edit->setText(location);
  form.OnValidate = [](QString& input) { return ValidateHostPort(input); };
  if (!DialogPresenter().ExecuteDialog(form)) return false;
  location = form.Edit->text();
  return true;
}

}  // namespace

QString ValidateHostPort(const QString& location) {
  const qsizetype colon = location.indexOf(u':');
  const QString host = colon < 0 ? location : location.left(colon);
  if (colon >= 0) {
    const QString port = location.mid(colon + 1);
    const std::optional<int64_t> number = LocationTextToInt(port);
    if (!number || *number < 1 || *number > 65535)
      return FormatText(TextOrDefault(KXID_INVALID_PORT, QStringLiteral("Invalid port \"%s\".")), {port});
  }
  if (IsValidHost(host)) return QString();
  return FormatText(TextOrDefault(KXID_INVALID_HOST, QStringLiteral("Invalid host \"%s\".")), {host});
}

bool EditNetworkLocation(QString& location) {
  TEditForm form;
  return RunLocationForm(form, location);
}

bool EditNetworkLocationChk(QString& location, bool& connectAutomatically) {
  TEditFormChk form;
  form.CheckBox->setText(TextOrDefault(KXID_CONNECT_AUTOMATICALLY, QStringLiteral("Connect automatically")));
  form.CheckBox->setChecked(connectAutomatically);
  if (!RunLocationForm(form, location)) return false;
  connectAutomatically = form.CheckBox->isChecked();
  return true;
}
