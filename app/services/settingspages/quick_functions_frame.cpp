/*
 * Keeps two options in step between global variables, the INI section and the page's controls.
 * ReadQuickFunctionsOptions sets the globals from the INI, DoLoad sets the controls from the INI,
 * and DoSave takes the controls into the globals and then the INI. Both reading paths share
 * ReadMaxChannels, so they limit the count alike.
 */
#include "services/settingspages/quick_functions_frame.h"

#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "services/settingspages/settings_page_captions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

// These initial values equal the defaults used for missing keys, so the options are the same
// before a read and after reading an empty section.
bool QuickFunctionsOnlyEnabledChannels = true;
int32_t QuickFunctionsMaxChannels = 8;

namespace {

const QString kQuickFunctionsSection = QStringLiteral("Quick functions");
const QString kOnlyEnabledKey = QStringLiteral("Only use enabled channels");
const QString kMaxChannelsKey = QStringLiteral("Max number of channels");
constexpr int32_t kQuickFunctionsHelpContext = 799;
// Bounds both the stored count and the entries of the list; the two must agree for a count to have
// an entry.
constexpr int32_t kQuickFunctionsChannelsLimit = 16;

// A missing count gives 8, a stored 0 gives 1 and a stored 40 gives 16.
int32_t ReadMaxChannels(const TMemIniFile& ini) {
  return std::clamp(ini.ReadInteger(kQuickFunctionsSection, kMaxChannelsKey, 8), 1, kQuickFunctionsChannelsLimit);
}

}  // namespace

void ReadQuickFunctionsOptions(const TMemIniFile& ini) {
  QuickFunctionsOnlyEnabledChannels = ini.ReadBool(kQuickFunctionsSection, kOnlyEnabledKey, true);
  QuickFunctionsMaxChannels = ReadMaxChannels(ini);
}

// The check box reacts to clicked, which setChecked does not emit, so loading does not mark the
// page modified. Clicking back to the value in force clears the mark again.
TQuickFunctionsFrame::TQuickFunctionsFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  chkOnlyEnabled = new QCheckBox(UIString(KXID_ONLY_USE_ENABLED_CHANNELS), page);
  cbChannelCount = new QComboBox(page);
  for (int32_t n = 1; n <= kQuickFunctionsChannelsLimit; ++n) cbChannelCount->addItem(QString::number(n));
  grid->addWidget(chkOnlyEnabled, 0, 0, 1, 3);
  grid->addWidget(new QLabel(CaptionWithColon(KXID_NUMBER_OF_CHANNELS), page), 1, 0);
  grid->addWidget(cbChannelCount, 1, 1);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kQuickFunctionsHelpContext);
  // The count has no handler: changed alone it is still saved by OK.
  connect(chkOnlyEnabled, &QCheckBox::clicked, this,
          [this](bool checked) { SetModified(checked != QuickFunctionsOnlyEnabledChannels); });
}

void TQuickFunctionsFrame::DoLoad(TMemIniFile& ini) {
  chkOnlyEnabled->setChecked(ini.ReadBool(kQuickFunctionsSection, kOnlyEnabledKey, true));
  // Entries start at 1 while indexes start at 0: a count of 8 is entry 7, and DoSave adds the 1
  // back.
  cbChannelCount->setCurrentIndex(ReadMaxChannels(ini) - 1);
}

void TQuickFunctionsFrame::DoSave(TMemIniFile& ini) {
  QuickFunctionsOnlyEnabledChannels = chkOnlyEnabled->isChecked();
  QuickFunctionsMaxChannels = cbChannelCount->currentIndex() + 1;
  ini.WriteBool(kQuickFunctionsSection, kOnlyEnabledKey, QuickFunctionsOnlyEnabledChannels);
  ini.WriteInteger(kQuickFunctionsSection, kMaxChannelsKey, QuickFunctionsMaxChannels);
}
