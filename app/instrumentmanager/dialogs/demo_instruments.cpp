#include "instrumentmanager/dialogs/demo_instruments.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instrumentmanager/dialogs/boolean_text.h"
#include "objectmodel/values/number_texts.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr TInstrumentModel kInstrumentModelTable[] = {
    {"Zephlyn RZ6 DIFF", "RZ6D", 36, 360, 4, true, 1e9, 256000000, 14, 9, 0.2, 80, true, false},
    {"Zephlyn RZ6", "RZ6", 34, 359, 4, false, 1e9, 256000000, 14, 9, 0.2, 80, true, false},
    {"Zephlyn RZ5", "RZ5", 35, 358, 2, false, 5e8, 64000000, 14, 9, 0.2, 80, true, true},
    {"Zephlyn RZ4 DIFF", "RZ4D", 39, 357, 4, true, 5e7, 128000, 12, 9, 0.2, 80, false, false},
    {"Tavrin QV6 DIFF", "QV6D", 25, 352, 4, true, 1e9, 256000000, 14, 9, 0.2, 80, true, false},
    {"Tavrin QV6", "QV6", 24, 351, 4, false, 1e9, 256000000, 14, 9, 0.2, 80, true, false},
    {"Tavrin QV5", "QV5", 22, 350, 2, false, 5e8, 64000000, 14, 9, 0.2, 80, true, true},
    {"Tavrin QV4 DIFF", "QV4D", 20, 349, 4, true, 5e7, 128000, 12, 9, 0.2, 80, false, false},
    {"Tavrin QV4", "QV4", 15, 348, 4, false, 5e7, 128000, 12, 9, 0.2, 80, false, false},
    {"Tavrin QV3", "QV3", 13, 347, 2, false, 1e8, 256000, 12, 9, 0.2, 80, false, true},
    {"Tavrin KX450", "KX450", 19, 356, 1, true, 250000, 1000000, 16, 9, 2, 450, false, false},
    {"Stilvan PD3", "PD3", 18, 346, 1, true, 1e8, 1000000, 10, 12, 0.2, 800, false, false},
    {"ZRM610004DW", "ZRM610004DW", 37, 342, 4, true, 1e9, 256000000, 14, 9, 0.2, 80, true, false},
    {"ZRM605004DW", "ZRM605004DW", 38, 342, 4, true, 5e8, 256000000, 14, 9, 0.2, 80, true, false},
    {"ZRM5004DW", "ZRM5004DW", 40, 342, 4, true, 5e7, 128000, 12, 9, 0.2, 80, false, false},
    {"ZRM610004D", "ZRM610004D", 31, 343, 4, true, 1e9, 256000000, 14, 9, 0.2, 80, true, false},
    {"ZRM605004D", "ZRM605004D", 32, 343, 4, true, 5e8, 256000000, 14, 9, 0.2, 80, true, false},
    {"ZRM5004D", "ZRM5004D", 43, 341, 4, true, 5e7, 128000, 12, 9, 0.2, 80, false, false},
    {"ZRM5004", "ZRM5004", 42, 348, 4, false, 5e7, 128000, 12, 9, 0.2, 80, false, false},
};
constexpr int32_t kDemoSortOrder[] = {25, 24, 22, 34, 36, 35, 20, 15, 39, 13, 18, 19, 31, 32, 37, 38, 40, 42, 43};

QString DemoText(uint32_t id) { return UIString(id); }
QString DemoEng(double x) { return FloatToEngString(x, 6, 3, 0); }
QString Link(const QString& target, const QString& text) {
  return QStringLiteral("<a href=\"") + target + QStringLiteral("\">") + text + QStringLiteral("</a>");
}
QString IdLink(const QString& name, const QString& text) {
  return QStringLiteral(" <a href=\"#") + name + QStringLiteral("\">") + text + QStringLiteral("</a>");
}
}  // namespace

const TInstrumentModel* FindInstrumentModel(int32_t productID) {
  const auto it = std::find_if(std::begin(kInstrumentModelTable), std::end(kInstrumentModelTable),
                               [productID](const TInstrumentModel& model) { return model.ProductID == productID; });
  return it == std::end(kInstrumentModelTable) ? nullptr : it;
}

const TInstrumentModel* FindInstrumentModelByNameShort(const QString& nameShort) {
  const auto it =
      std::find_if(std::begin(kInstrumentModelTable), std::end(kInstrumentModelTable),
                   [&nameShort](const TInstrumentModel& model) { return nameShort == QLatin1String(model.NameShort); });
  return it == std::end(kInstrumentModelTable) ? nullptr : it;
}

int32_t DemoSortRank(int32_t productID) {
  return int32_t(std::find(std::begin(kDemoSortOrder), std::end(kDemoSortOrder), productID) -
                 std::begin(kDemoSortOrder));
}

QString DemoDescription(const QString& caption, int32_t productID) {
  const TInstrumentModel* model = FindInstrumentModel(productID);
  if (!model) return caption;
  const QString base = DemoText(KXID_WEB_ADDRESS);
  QString text = caption;
  text += QStringLiteral("\n\n") + DemoText(KXID_CHANNELS) + QStringLiteral(": ") +
          QString::number(model->ChannelCount) + u' ' +
          DemoText(model->Differential ? KXID_DIFFERENTIAL : KXID_SINGLE_ENDED);
  text += u'\n' + DemoText(KXID_SAMPLE_FREQUENCY) + QStringLiteral(": ") + DemoText(KXID_UP_TO) + u' ' +
          DemoEng(model->MaxSampleRate) + DemoText(KXID_UNIT_HERTZ);
  text += u'\n' + DemoText(KXID_RECORD_LENGTH) + QStringLiteral(": ") + DemoText(KXID_UP_TO) + u' ' +
          DemoEng(model->MaxRecordLength) + DemoText(KXID_UNIT_DATA_SIZE);
  text += u'\n' + DemoText(KXID_RESOLUTION) + QStringLiteral(": ") + DemoText(KXID_UP_TO) + u' ' +
          DemoEng(model->MaxResolution) + DemoText(KXID_UNIT_BIT);
  text += u'\n' + DemoText(KXID_INPUT_RANGES) + QStringLiteral(": ") + QString::number(model->RangeCount) +
          QStringLiteral(" (") + DemoEng(model->MinRange) + DemoText(KXID_UNIT_VOLT) + QStringLiteral(" .. ") +
          DemoEng(model->MaxRange) + DemoText(KXID_UNIT_VOLT) + u')';
  text += u'\n' + Link(base + QStringLiteral("/CMI"), DemoText(KXID_COMBINABLE)) + QStringLiteral(": ") +
          BooleanText(model->Combinable);
  text += u'\n' + DemoText(KXID_GENERATOR) + QStringLiteral(": ") + BooleanText(model->Feature2);
  text += QStringLiteral("\n\n") +
          Link(base + u'/' + QString::fromLatin1(model->NameShort), DemoText(KXID_MEASUREMENT_TEMPLATES));
  return text;
}

QString DemoStartTopText(bool searchLocalNetwork) {
  const QString bullet = QStringLiteral("\u2022");
  QString text = DemoText(KXID_NO_INSTRUMENT_WAS_FOUND) + u' ' + DemoText(KXID_WHAT_YOU_CAN_DO) + QStringLiteral(":\n");
  text += bullet + u' ' + DemoText(KXID_CONNECT_AN_INSTRUMENT) + QStringLiteral(".\n");
  if (!searchLocalNetwork)
    text += bullet + IdLink(QStringLiteral("EnableNetworkSearch"), DemoText(KXID_ENABLE_NETWORK_SEARCH)) +
            QStringLiteral(".\n");
  text += bullet + IdLink(QStringLiteral("AddNetworkLocation"), DemoText(KXID_ADD_NETWORK_LOCATION_LINK)) +
          QStringLiteral(".\n");
  text += bullet + u' ' + DemoText(KXID_TRY_DEMO_INSTRUMENT) + u'.';
  return text;
}
