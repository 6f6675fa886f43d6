/*
 * Adds two groups to the page of the base class: the counts for graphs and an option on combined
 * instruments. The constructor fills the inherited fields and places the groups; DoLoad and DoSave
 * call the base class and handle three more items in the same INI section. The count lists are
 * read and set by entry position, not by text.
 */
#include "services/settingspages/instrument_loading_frame.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "services/settingspages/settings_page_captions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kInstrumentLoadingSection = QStringLiteral("Instrument");
constexpr int32_t kInstrumentLoadingHelpContext = 798;

// Entry i stands for first + i, so a list starting at 1 needs a shift between position and number.
QComboBox* NumberList(int32_t first, int32_t last, QWidget* parent) {
  auto* list = new QComboBox(parent);
  for (int32_t n = first; n <= last; ++n) list->addItem(QString::number(n));
  return list;
}

}  // namespace

TInstrumentLoadingFrame::TInstrumentLoadingFrame(QWidget* parent) : TDeviceLoadingFrame(parent) {
  FDeviceKind = dkScope;
  FIniSection = kInstrumentLoadingSection;
  FChunkTypeID = TFourChars("INST");
  FDeviceStartOpenDefault = true;
  FDeviceLoadStartDefault = dlsLoadState;
  SetHelpContext(kInstrumentLoadingHelpContext);

  gbInGraph = new QGroupBox(UIString(KXID_INSTRUMENTS_IN_GRAPH), Page());
  auto* grid = new QGridLayout(gbInGraph);
  cbInstrumentCount = NumberList(0, 10, gbInGraph);
  cbChannelCount = NumberList(1, 16, gbInGraph);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_NUMBER_OF_INSTRUMENTS), gbInGraph), 0, 0);
  grid->addWidget(cbInstrumentCount, 0, 1);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_NUMBER_OF_CHANNELS), gbInGraph), 1, 0);
  grid->addWidget(cbChannelCount, 1, 1);
  grid->setColumnStretch(2, 1);

  gbCombiInstrument = new QGroupBox(UIString(KXID_INSTRUMENT_GROUP), Page());
  chkAutoCreateCombiInstruments = new QCheckBox(UIString(KXID_COMBINE_COUPLED_INSTRUMENTS), gbCombiInstrument);
  (new QVBoxLayout(gbCombiInstrument))->addWidget(chkAutoCreateCombiInstruments);
  gbCombiInstrument->hide();

  // Inserting before the last item keeps that item at the bottom and puts the second group below
  // the first. The cast relies on Page() having a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(Page()->layout());
  layout->insertWidget(layout->count() - 1, gbInGraph);
  layout->insertWidget(layout->count() - 1, gbCombiInstrument);
}

void TInstrumentLoadingFrame::DoLoad(TMemIniFile& ini) {
  TDeviceLoadingFrame::DoLoad(ini);
  // A missing item gives 2; a stored 15 is brought down to 10 and -3 up to 0, so the position
  // exists in the list.
  cbInstrumentCount->setCurrentIndex(
      std::clamp(ini.ReadInteger(kInstrumentLoadingSection, QStringLiteral("Instruments in graph"), 2), 0, 10));
  // Widened to 64 bits so that subtracting 1 cannot overflow. A stored 1 or 0 selects position 0,
  // and 40 selects position 15, the entry "16".
  const int64_t channels = ini.ReadInteger(kInstrumentLoadingSection, QStringLiteral("Channels in graph"), 1);
  cbChannelCount->setCurrentIndex(int(std::clamp<int64_t>(channels - 1, 0, 15)));
  chkAutoCreateCombiInstruments->setChecked(
      ini.ReadBool(kInstrumentLoadingSection, QStringLiteral("Auto create combi instruments"), true));
}

void TInstrumentLoadingFrame::DoSave(TMemIniFile& ini) {
  ini.WriteInteger(kInstrumentLoadingSection, QStringLiteral("Instruments in graph"),
                   cbInstrumentCount->currentIndex());
  // Undoes the shift of DoLoad: position 3, the entry "4", is stored as 4.
  ini.WriteInteger(kInstrumentLoadingSection, QStringLiteral("Channels in graph"), cbChannelCount->currentIndex() + 1);
  ini.WriteBool(kInstrumentLoadingSection, QStringLiteral("Auto create combi instruments"),
                chkAutoCreateCombiInstruments->isChecked());
  TDeviceLoadingFrame::DoSave(ini);
}
