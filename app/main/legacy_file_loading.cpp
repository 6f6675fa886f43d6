/*
 * Applies a settings file of the older software to open instruments; the params text decides how.
 * With "l" or "d" the workspace is cleared and the file goes to one chosen instrument, "s"
 * followed by "a" or an index applies it to open instruments without clearing anything, and "g" is
 * reported as a failure. LoadPravixFile sorts these cases, and the paths that load end in
 * ApplyPravixFile, which stops, sets and restarts one instrument.
 */
#include "main/legacy_file_loading.h"

#include "binding/auto_setup.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "graph/dx_view.h"
#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/device_settings_loading.h"
#include "main/file_loading.h"
#include "main/instrument_choice.h"
#include "main/main_form.h"
#include "main/stored_devices.h"
#include "signals/settings/instrument_interfaces.h"
#include "sinks/import/pravix_loader.h"
#include "sinks/import/pravix_settings.h"

#include <QFileInfo>

namespace {

constexpr int32_t kDefaultLegacyChannels = 2, kWideLegacyChannels = 4;

// The legacy file holds four channels when its "Ch3" section's mode names channel 3 or 4.
int32_t LegacyChannelCount(const QString& fileName) {
  try {
    const QString settings = QFileInfo(fileName).suffix().compare(QStringLiteral("DAT"), Qt::CaseInsensitive) == 0
                                 ? PravixHeaderName(fileName)
                                 : fileName;
    const TMemIniFile ini(settings);
    // Two things must both hold for the answer 4: a section Ch3, and a digit 3 or 4 anywhere in
    // MeasureMode of section Mode. Without the section the answer is 2, whatever the mode says.
    if (!ini.SectionExists(QStringLiteral("Ch3"))) return kDefaultLegacyChannels;
    const QString mode = ini.ReadString(QStringLiteral("Mode"), QStringLiteral("MeasureMode"), QStringLiteral("None"));
    if (mode.contains(u'3') || mode.contains(u'4')) return kWideLegacyChannels;
  } catch (...) {
    // The channel count is only a hint: any error leaves the default.
  }
  return kDefaultLegacyChannels;
}

}  // namespace

void LoadPravixFile(TLMSMainForm& form, const QString& fileName, const QString& params) {
  const QString p = params.toLower();
  // Refused before the workspace is cleared or an instrument changes, so a bad file loses nothing;
  // a generator takes no legacy file at all (below).
  if (const QString problem = p.startsWith(u'g') ? QString() : PravixFileProblemOf(fileName); !problem.isEmpty()) {
    ReportLoadFailure(form, problem);
    return;
  }
  if (p == u'l' || p == u'd') {
    TMainFormLoadState& state = LoadState(form);
    // The guard below resets this flag on the early return too, and when a call throws.
    state.FLoadingDeskTop = true;
    struct TEndLoading {
      TMainFormLoadState& state;
      ~TEndLoading() { state.FLoadingDeskTop = false; }
    } endLoading{state};
    const int32_t index = ChooseInstrument(form, LegacyChannelCount(fileName));
    const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
    // Leaving here, with no instrument chosen or an index beyond the list, keeps the workspace,
    // since it is cleared only afterwards.
    if (index < 0 || size_t(index) >= instruments.size()) return;
    ClearWorkspace(form);
    ApplyPravixFile(instruments[size_t(index)].get(), fileName, form.View() ? form.View()->GetGraph(0) : nullptr);
    SetDesktopFileInfo(form, fileName, {}, 0, false);
    ClearDesktopFileInfoEx(DesktopFileInfoEx(form));
    return;
  }
  if (!p.isEmpty() && p[0] == u'g') {
    ReportLoadFailure(
        form, UIString(KXID_GENERATOR) + QStringLiteral(": ") + UIString(KXID_CANNOT_OPEN_THE_FILE) + u' ' + fileName);
    return;
  }
  if (p.isEmpty() || p[0] != u's') return;
  const std::vector<ComPtr<IInstrument>> instruments = GetOpenInstruments();
  if (p == QStringLiteral("sa")) {
    for (const ComPtr<IInstrument>& instrument : instruments) ApplyPravixFile(instrument.get(), fileName, nullptr);
    return;
  }
  bool isNumber = false;
  // With two instruments "s1" gives index 1, the second one; "s2" is out of range and a bare "s"
  // holds no number, so both of these do nothing.
  const int32_t index = p.mid(1).toInt(&isNumber);
  if (isNumber && index >= 0 && size_t(index) < instruments.size())
    ApplyPravixFile(instruments[size_t(index)].get(), fileName, nullptr);
}

uint32_t ApplyPravixFile(IInstrument* instrument, const QString& fileName, TDXGraph* graph) {
  if (!instrument) return 0;
  // Read before the steps below stop the instrument, since the restart decision needs the earlier
  // state.
  const bool wasMeasuring = InstrumentIsMeasuring(instrument);
  StopAutoSetupOf(instrument);
  instrument->SetSetting4(0);
  const uint32_t result = ApplyPravixSettings(instrument, fileName, graph);
  if (ShouldStartAfterLoad(wasMeasuring, result)) instrument->RequestMeasurements(-1);
  return result;
}
