/*
 * Builds the three boxes of the WAV options at fixed places in the group box and fills their
 * lists. TWAVFileFormat exchanges list positions with them, not texts, so the order of the items
 * carries the meaning.
 */
#include "sinks/datafiles/wav_save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "objectmodel/values/number_texts.h"

#include <QGroupBox>
#include <QLabel>

TWAVSaveOptionsFrame::TWAVSaveOptionsFrame(QWidget* parent) : TCustomSaveOptionsFrame(parent) {
  auto* resolutionLabel = new QLabel(UIString(KXID_RESOLUTION_1001CB) + QLatin1Char(':'), GroupBox());
  resolutionLabel->move(8, 28);
  FResolutionCombo = new TShadowComboBox(GroupBox());
  FResolutionCombo->setGeometry(8, 48, 184, FResolutionCombo->sizeHint().height());
  FChannelCountCombo = new TShadowComboBox(GroupBox());
  FChannelCountCombo->setGeometry(8, 72, 184, FChannelCountCombo->sizeHint().height());
  auto* rateLabel = new QLabel(UIString(KXID_SAMPLE_FREQUENCY) + QLatin1Char(':'), GroupBox());
  rateLabel->move(8, 100);
  FSampleFrequencyCombo = new TShadowComboBox(GroupBox());
  FSampleFrequencyCombo->setGeometry(8, 120, 184, FSampleFrequencyCombo->sizeHint().height());
  // Comes last because FillLists adds items to all three boxes.
  InitLists();
}

// Resolutions take positions 0 to 3, and a count of n channels stands at n - 1.
void TWAVSaveOptionsFrame::FillLists() {
  for (int bits : {8, 16, 32, 64})
    FResolutionCombo->addItem(QString::number(bits) + QLatin1Char(' ') + UIString(KXID_UNIT_BIT));
  for (int n = 1; n <= 32; ++n)
    FChannelCountCombo->addItem(QString::number(n) + QLatin1Char(' ') +
                                UIString(n == 1 ? KXID_CHANNEL : KXID_CHANNELS));
  // These two take positions 0 and 1, so the rates start at 2 and 44100 Hz stands at 4. The rates
  // must keep the order of kStandardRates in the WAV format, which is indexed by position less 2.
  FSampleFrequencyCombo->addItem(UIString(KXID_AUTOMATIC_1001CC));
  FSampleFrequencyCombo->addItem(UIString(KXID_MAXIMUM_1001CD));
  for (double rate : {11025.0, 22050.0, 44100.0, 48000.0, 96000.0})
    FSampleFrequencyCombo->addItem(FloatToEngString(rate, 6, 3, 1) + UIString(KXID_UNIT_HERTZ));
}
