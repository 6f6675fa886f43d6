#include "sinks/datafiles/wav_save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "objectmodel/values/number_texts.h"

#include <QGroupBox>
#include <QLabel>

namespace {
constexpr uint32_t kResolutionLabel = 0x001001CB;
constexpr uint32_t kSampleFrequencyLabel = 0x0010006B;
constexpr uint32_t kBitUnit = 0x001000A0;
constexpr uint32_t kChannel = 0x0010005F;
constexpr uint32_t kChannels = 0x00100061;
constexpr uint32_t kNearestRate = 0x001001CC;
constexpr uint32_t kSourceRate = 0x001001CD;
constexpr uint32_t kHertz = 0x001000A3;
}  // namespace

TWAVSaveOptionsFrame::TWAVSaveOptionsFrame(QWidget* parent) : TCustomSaveOptionsFrame(parent) {
  auto* resolutionLabel = new QLabel(UIString(kResolutionLabel) + QLatin1Char(':'), GroupBox());
  resolutionLabel->move(8, 28);
  FResolutionCombo = new TShadowComboBox(GroupBox());
  FResolutionCombo->setGeometry(8, 48, 184, FResolutionCombo->sizeHint().height());
  FChannelCountCombo = new TShadowComboBox(GroupBox());
  FChannelCountCombo->setGeometry(8, 72, 184, FChannelCountCombo->sizeHint().height());
  auto* rateLabel = new QLabel(UIString(kSampleFrequencyLabel) + QLatin1Char(':'), GroupBox());
  rateLabel->move(8, 100);
  FSampleFrequencyCombo = new TShadowComboBox(GroupBox());
  FSampleFrequencyCombo->setGeometry(8, 120, 184, FSampleFrequencyCombo->sizeHint().height());
  InitLists();
}

void TWAVSaveOptionsFrame::FillLists() {
  for (int bits : {8, 16, 32, 64}) FResolutionCombo->addItem(QString::number(bits) + QLatin1Char(' ') + UIString(kBitUnit));
  for (int n = 1; n <= 32; ++n)
    FChannelCountCombo->addItem(QString::number(n) + QLatin1Char(' ') + UIString(n == 1 ? kChannel : kChannels));
  FSampleFrequencyCombo->addItem(UIString(kNearestRate));
  FSampleFrequencyCombo->addItem(UIString(kSourceRate));
  for (double rate : {11025.0, 22050.0, 44100.0, 48000.0, 96000.0})
    FSampleFrequencyCombo->addItem(FloatToEngString(rate, 6, 3, 1) + UIString(kHertz));
}
