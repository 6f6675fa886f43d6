/*
 * Builds the log tool bar and the settings page of the analyzer window and ties the page's boxes
 * to the sink. The settings live in the sink: choosing a source makes it call ShowSettings with
 * that entry's values, and changing another box calls EditEntryConfig for the selected entry. Box
 * positions stand for stored values, so the order of the items matters. FShowing keeps values that
 * are only being shown from being written back.
 */
#include "decoders/analyzers/serial_analyzer_window.h"

#include "decoders/analyzers/serial_analyzer_sink.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "objectmodel/items/item_list_object.h"

#include <QComboBox>
#include <QLocale>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSerialComboIndent = 150;

QComboBox* SerialCombo(QWidget* page, QFormLayout* layout, uint32_t label, bool editable, const QStringList& items) {
  auto* combo = new QComboBox(page);
  combo->setEditable(editable);
  combo->addItems(items);
  auto* caption = new QLabel(UIString(label), page);
  caption->setMinimumWidth(kSerialComboIndent);
  layout->addRow(caption, combo);
  return combo;
}

}  // namespace

// The callback captures ASink, not FSink, because the base class is built before FSink is set.
TSerialAnalyzerWindow::TSerialAnalyzerWindow(TSinkSerialAnalyzer* ASink)
    : TAnalyzerWindow([ASink](const QString& name) {
        if (TKxInterfaceItemListObjectForward* items = ASink->InterfaceItems()) items->Changed(name);
      }),
      FSink(ASink) {
  LogToolBar()->addAction(ClearAction());
  LogToolBar()->addAction(AutoScrollAction());
  LogToolBar()->addAction(SaveAction());
  LogToolBar()->addAction(AlwaysOnTopAction());
  LogToolBar()->addAction(ActionHelp());

  auto* page = new QWidget(Pages());
  auto* layout = new QFormLayout(page);
  FcbSource = SerialCombo(page, layout, KXID_SIGNAL_SOURCE, false, {UIString(KXID_DEFAULT_SETTINGS)});
  QStringList rates = {UIString(KXID_AUTOMATIC_1001F5)};
  for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600, 1000000,
                   1500000, 2000000, 3000000})  // bit rates, not a text ID
    rates.append(QString::number(rate));
  FcbBitRate = SerialCombo(page, layout, KXID_BIT_RATE, true, rates);
  FcbDataBits = SerialCombo(page, layout, KXID_DATA_BITS_1001F7, false, {"5", "6", "7", "8"});
  QStringList parities;
  // Relies on five consecutive text IDs in the order of the Parity values, since the item index is
  // stored as Parity.
  for (uint32_t id = KXID_NONE; id < KXID_NONE + 5; ++id) parities.append(UIString(id));
  FcbParity = SerialCombo(page, layout, KXID_PARITY_1001F8, false, parities);
  FcbStopBits = SerialCombo(page, layout, KXID_STOP_BITS_1001F9, false, {"1", "2"});
  FcbSignalType =
      SerialCombo(page, layout, KXID_DEMO_SIGNAL_1001D7, false, {UIString(KXID_NORMAL), UIString(KXID_INVERTED)});
  FcbMidLevel = SerialCombo(page, layout, KXID_LEVEL_1001DD, true, {UIString(KXID_AUTOMATIC_100155)});
  Pages()->addTab(page, UIString(KXID_SETTINGS_10015B));
  // Filled before the signals are connected, so building the page edits nothing.
  ShowSettings(FSink->DefaultConfig());
  ConnectSettings();
}

void TSerialAnalyzerWindow::ShowSettings(const TSerialAnalyzerSettings1& settings) {
  // The setters below emit change signals; without the flag, showing a source would edit its
  // settings and reset its line.
  FShowing = true;
  // Item 0 is the automatic one; a rate missing from the list, such as 31250, can still be shown
  // because the box is editable.
  if (settings.AutomaticBitRate())
    FcbBitRate->setCurrentIndex(0);
  else
    FcbBitRate->setCurrentText(QString::number(settings.BitRate));
  FcbDataBits->setCurrentIndex(std::clamp(settings.DataBits - 5, 0, 3));
  FcbParity->setCurrentIndex(std::min<int>(settings.Parity, 4));
  FcbStopBits->setCurrentIndex(settings.StopBits == 2 ? 1 : 0);
  FcbSignalType->setCurrentIndex(static_cast<int>(settings.SignalType));
  if (settings.AutoMidLevel)
    FcbMidLevel->setCurrentIndex(0);
  else
    FcbMidLevel->setCurrentText(QLocale().toString(settings.MidLevel));
  FShowing = false;
}

void TSerialAnalyzerWindow::ConnectSettings() {
  const auto edit = [this](QComboBox* combo,
                           std::function<void(TSerialAnalyzerSettings1&, const QString&, int)> apply) {
    // Captures by value, as the handler outlives this call; the entry to edit is read at each
    // change, so it is the one then selected.
    const auto changed = [this, combo, apply] {
      if (FShowing) return;
      const QString text = combo->currentText();
      const int index = combo->currentIndex();
      FSink->EditEntryConfig(FcbSource->currentIndex(), [&](TSerialAnalyzerSettings1& s) { apply(s, text, index); });
    };
    // Typing need not change the index, so editable boxes listen to the text. Each keystroke
    // applies: 9600 passes through 9, 96 and 960.
    if (combo->isEditable())
      connect(combo, &QComboBox::currentTextChanged, this, changed);
    else
      connect(combo, &QComboBox::currentIndexChanged, this, changed);
  };
  connect(FcbSource, &QComboBox::currentIndexChanged, this, [this] { FSink->ShowSelectedSettings(); });
  edit(FcbBitRate,
       [](TSerialAnalyzerSettings1& s, const QString& text, int) { s.BitRate = SerialBitRateFromText(text); });
  // Item 2 means 7 data bits.
  edit(FcbDataBits, [](TSerialAnalyzerSettings1& s, const QString&, int i) { s.DataBits = uint8_t(5 + i); });
  edit(FcbParity, [](TSerialAnalyzerSettings1& s, const QString&, int i) { s.Parity = uint8_t(i); });
  edit(FcbStopBits, [](TSerialAnalyzerSettings1& s, const QString&, int i) { s.StopBits = uint8_t(1 + i); });
  edit(FcbSignalType, [](TSerialAnalyzerSettings1& s, const QString&, int i) {
    s.SignalType = static_cast<TSerialAnalyzerSignalType>(i);
  });
  edit(FcbMidLevel, [](TSerialAnalyzerSettings1& s, const QString& text, int) {
    // Uses the same locale as ShowSettings, so a shown level can be read back. Text that is no
    // finite number, such as the automatic entry, turns automatic on, and DecodeBlock then takes
    // MidLevel from the signal.
    bool ok = false;
    const double level = QLocale().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(level)) {
      s.MidLevel = level;
      s.AutoMidLevel = false;
    } else {
      s.AutoMidLevel = true;
    }
  });
}
