/*
 * Tests how a log entry received as JSON becomes display text and a measuring status.
 * FormatTextChecked fills a format string and reports whether the arguments fit, and
 * ReadStandaloneLogEntry looks up a format by its id, fills it from VALUES and maps STATUS. The
 * rows mostly cover malformed input, which must give a defined result rather than a half-filled
 * text.
 */
#include "instrumentmanager/standalone/standalone_log_entry.h"

#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The argument type has to match its field: %s rejects the number 12 and %d rejects a string,
// while %f is refused even with a number. On failure the output holds the untouched format, not a
// partial result. Surplus arguments are ignored, and %% needs no argument.
TEST(StandaloneLogEntry, CheckedFormatting) {
  const struct {
    QString format;
    QVariantList args;
    bool ok;
    QString text;
  } cases[] = {
      {QStringLiteral("Channel %s at %d %%"), {QStringLiteral("A"), 80}, true, QStringLiteral("Channel A at 80 %")},
      {QStringLiteral("Channel %s"), {}, false, QStringLiteral("Channel %s")},
      {QStringLiteral("Level %d"), {QStringLiteral("high")}, false, QStringLiteral("Level %d")},
      {QStringLiteral("Name %s"), {12}, false, QStringLiteral("Name %s")},
      {QStringLiteral("Value %f"), {1}, false, QStringLiteral("Value %f")},
      {QStringLiteral("Ends in %"), {}, false, QStringLiteral("Ends in %")},
      {QStringLiteral("No fields"), {QStringLiteral("extra")}, true, QStringLiteral("No fields")},
  };
  for (const auto& c : cases) {
    QString text;
    EXPECT_EQ(FormatTextChecked(c.format, c.args, text), c.ok) << c.format.toStdString();
    EXPECT_EQ(text, c.text) << c.format.toStdString();
  }
}

TEST(StandaloneLogEntry, TextAndStatusFromTheParams) {
  // Stands in for the text resources. The ids 1050300 and 1050301 in the rows have to equal these
  // two constants, and 999 reaches the default branch and gets an empty text.
  const auto textOf = [](uint32_t id) {
    switch (id) {
      case KXID_THE_BIT_NUMBER_MUST_BE: return QStringLiteral("Battery at %d %% on %s");
      case KXID_MORE_THAN_BITS: return QStringLiteral("Recording started");
      default: return QString();
    }
  };
  // An unknown but well-formed id still keeps its status: 999 with INFO gives no text but msuOK.
  // An id that is a string or a fraction, or is absent, loses both, as does a top-level array. If
  // VALUES is an object instead of an array, the raw format remains and the status becomes
  // msuUnknown.
  const struct {
    const char* params;
    QString text;
    TMeasuringStatus status;
  } cases[] = {
      {R"({"KXID":1050300,"VALUES":[{"VALUE":15},{"VALUE":"RZ6"}],"STATUS":"WARNING"})",
       QStringLiteral("Battery at 15 % on RZ6"), msuWarning},
      {R"({"KXID":1050301,"STATUS":"INFO"})", QStringLiteral("Recording started"), msuOK},
      {R"({"KXID":1050301,"STATUS":"ERROR"})", QStringLiteral("Recording started"), msuError},
      {R"({"KXID":1050301,"STATUS":"NOTICE"})", QStringLiteral("Recording started"), msuUnknown},
      {R"({"KXID":1050301})", QStringLiteral("Recording started"), msuUnknown},
      {R"({"KXID":1050301,"STATUS":3})", QStringLiteral("Recording started"), msuUnknown},
      {R"({"KXID":999,"STATUS":"INFO"})", QString(), msuOK},
      {R"({"KXID":"1050301","STATUS":"INFO"})", QString(), msuUnknown},
      {R"({"KXID":1050301.5,"STATUS":"INFO"})", QString(), msuUnknown},
      {R"({"STATUS":"INFO"})", QString(), msuUnknown},
      // Elements that are no string or number are skipped; a field left without its value
      // leaves the text unformatted.
      {R"({"KXID":1050300,"VALUES":[{"VALUE":true},{"VALUE":15},{"VALUE":"RZ6"}],"STATUS":"INFO"})",
       QStringLiteral("Battery at 15 % on RZ6"), msuOK},
      {R"({"KXID":1050300,"VALUES":[{"VALUE":"RZ6"}],"STATUS":"INFO"})", QStringLiteral("Battery at %d %% on %s"),
       msuOK},
      {R"({"KXID":1050300,"VALUES":{"VALUE":15},"STATUS":"INFO"})", QStringLiteral("Battery at %d %% on %s"),
       msuUnknown},
      {R"([1,2])", QString(), msuUnknown},
  };
  for (const auto& c : cases) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(c.params));
    // A text that does not parse gives a null document and would arrive here as an empty array, so
    // a typo in a row shows up as an empty entry.
    const QJsonValue params = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const TStandaloneLogEntry entry = ReadStandaloneLogEntry(params, textOf);
    EXPECT_EQ(entry.Text, c.text) << c.params;
    EXPECT_EQ(entry.Status, c.status) << c.params;
  }
}

}  // namespace
