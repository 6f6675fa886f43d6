/*
 * Moves the instruments settings between the INI store and the widgets. DoLoad fills a temporary
 * settings object and shows it; DoSave sets the shown values in the live object, which then writes
 * itself to the store. The number of instruments to open automatically needs more than a plain
 * copy: ShowAutoOpenCount and TakeAutoOpenCount translate between it and an editable list, where
 * the position of a number entry is the count itself.
 */
#include "services/settingspages/instruments_frame.h"

#include "core/resources/instruments_settings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "services/settingspages/settings_page_captions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int32_t kInstrumentsHelpContext = 1273;
// Entries "0" to "10" and, last, all instruments.
constexpr int32_t kLargestListedAutoOpenCount = 10;

}  // namespace

TInstrumentsFrame::TInstrumentsFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  chkDoNotShowInstrumentDialogAtStartup = new QCheckBox(UIString(KXID_DO_NOT_SHOW_INSTRUMENTS_DIALOG), page);
  chkSearchInstrumentsInLocalNetwork = new QCheckBox(UIString(KXID_SEARCH_INSTRUMENTS_IN_NETWORK), page);
  chkConsiderLocalhostAsLocal = new QCheckBox(UIString(KXID_CONSIDER_LOCALHOST_AS_LOCAL), page);
  chkAutoOpenNetwork = new QCheckBox(UIString(KXID_AUTO_OPEN_NETWORK_INSTRUMENTS), page);
  cbAutoOpenCount = new QComboBox(page);
  // Lets the user type counts above the largest listed one.
  cbAutoOpenCount->setEditable(true);
  for (int32_t count = 0; count <= kLargestListedAutoOpenCount; ++count)
    cbAutoOpenCount->addItem(QString::number(count));
  // Must stay the last entry: showing and taking the count both recognise it by position count() -
  // 1, here 11.
  cbAutoOpenCount->addItem(UIString(KXID_ALL));
  chkNotifyLocal = new QCheckBox(UIString(KXID_NOTIFY_LOCAL), page);
  chkNotifyNetwork = new QCheckBox(UIString(KXID_NOTIFY_NETWORK), page);
  chkNotifyNetworkAvailable = new QCheckBox(UIString(KXID_NOTIFY_NETWORK_AVAILABLE), page);

  int row = 0;
  grid->addWidget(chkDoNotShowInstrumentDialogAtStartup, row++, 0, 1, 3);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_NETWORK_INSTRUMENTS), page), row++, 0, 1, 3);
  for (QCheckBox* box : {chkSearchInstrumentsInLocalNetwork, chkConsiderLocalhostAsLocal, chkAutoOpenNetwork})
    grid->addWidget(box, row++, 1, 1, 2);
  // Label and list share a row, so row advances only after the second of them.
  grid->addWidget(new QLabel(CaptionWithColon(KXID_AUTO_OPEN_COUNT), page), row, 1);
  grid->addWidget(cbAutoOpenCount, row++, 2);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_NOTIFY_WHEN), page), row++, 0, 1, 3);
  for (QCheckBox* box : {chkNotifyLocal, chkNotifyNetwork, chkNotifyNetworkAvailable})
    grid->addWidget(box, row++, 1, 1, 2);
  // The empty row after the last box takes the spare height and keeps the rows above together.
  grid->setRowStretch(row, 1);
  grid->setColumnMinimumWidth(0, 16);
  grid->setColumnStretch(2, 1);
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kInstrumentsHelpContext);
}

void TInstrumentsFrame::ShowAutoOpenCount(const TInstrumentsSettings& settings) {
  const int32_t count = settings.AutoOpenCount();
  // Tested first, so the stored number does not matter while all instruments are to be opened.
  if (settings.AutoOpenAll())
    cbAutoOpenCount->setCurrentIndex(cbAutoOpenCount->count() - 1);
  else if (count < cbAutoOpenCount->count() - 2)
    cbAutoOpenCount->setCurrentIndex(count);
  else {
    // A count such as 25 has no entry and is shown as text. The selection is cleared first because
    // setCurrentIndex(-1) also empties the edit field; in the other order the number would be
    // lost.
    cbAutoOpenCount->setCurrentIndex(-1);
    cbAutoOpenCount->setEditText(QString::number(count));
  }
}

void TInstrumentsFrame::DoLoad(TMemIniFile& ini) {
  TInstrumentsSettings shown;
  shown.LoadFrom(&ini);
  chkDoNotShowInstrumentDialogAtStartup->setChecked(shown.DoNotShowInstrumentsDialogAtStartup());
  chkSearchInstrumentsInLocalNetwork->setChecked(shown.SearchInstrumentsInLocalNetwork());
  chkConsiderLocalhostAsLocal->setChecked(shown.ConsiderLocalhostAsLocal());
  chkAutoOpenNetwork->setChecked(shown.AutoOpenNetwork());
  ShowAutoOpenCount(shown);
  chkNotifyLocal->setChecked(shown.NotifyLocal());
  chkNotifyNetwork->setChecked(shown.NotifyNetwork());
  chkNotifyNetworkAvailable->setChecked(shown.NotifyNetworkAvailable());
}

void TInstrumentsFrame::TakeAutoOpenCount(TInstrumentsSettings& settings) const {
  // A typed text that matches an entry counts as that entry.
  const int32_t entry = cbAutoOpenCount->findText(cbAutoOpenCount->currentText());
  // Tested before the general case, which would take this entry for the count 11.
  if (entry == cbAutoOpenCount->count() - 1)
    settings.SetAutoOpenAll(true);
  else if (entry >= 0)
    settings.SetAutoOpenCount(entry);
  else {
    // "25" matches no entry and is parsed here; " 7" is trimmed and gives 7. Text that is no int,
    // such as "abc", leaves the count in the settings as it was.
    bool ok = false;
    const int32_t typed = cbAutoOpenCount->currentText().trimmed().toInt(&ok);
    if (ok) settings.SetAutoOpenCount(typed);
  }
}

void TInstrumentsFrame::DoSave(TMemIniFile& ini) {
  TInstrumentsSettings* live = InstrumentsSettings();
  // Without a live object nothing is written to the store either.
  if (!live) return;
  live->SetDoNotShowInstrumentsDialogAtStartup(chkDoNotShowInstrumentDialogAtStartup->isChecked());
  live->SetSearchInstrumentsInLocalNetwork(chkSearchInstrumentsInLocalNetwork->isChecked());
  live->SetConsiderLocalhostAsLocal(chkConsiderLocalhostAsLocal->isChecked());
  live->SetAutoOpenNetwork(chkAutoOpenNetwork->isChecked());
  TakeAutoOpenCount(*live);
  live->SetNotifyLocal(chkNotifyLocal->isChecked());
  live->SetNotifyNetwork(chkNotifyNetwork->isChecked());
  live->SetNotifyNetworkAvailable(chkNotifyNetworkAvailable->isChecked());
  // Comes last, so that the store receives the values set above.
  live->SaveTo(&ini);
}
