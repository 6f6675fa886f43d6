/*
 * Builds one desktop per table entry and saves it as a template file. Each pass creates a window
 * and a demo oscilloscope, connects the shown channels to the first graph, and waits for a record
 * before filling in the file information and saving. The workspace and the global device list are
 * then emptied for the next pass. A failure throws and leaves the files already written in place.
 */
#include "demo_templates_writer.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/multi_language_text.h"
#include "main/desktop_file_info.h"
#include "main/desktop_info_chunks.h"
#include "main/desktop_writer.h"
#include "main/file_loading.h"
#include "main/main_form.h"
#include "main/stored_devices.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <memory>
#include <stdexcept>

namespace {

constexpr int32_t kDemoChannels = 2;
constexpr int kMeasurementTimeoutMs = 60000;
const QString kSubfolder = QStringLiteral("Demo oscilloscope");

struct TDemoTemplate {
  const char* title;
  const char* description;
  const char* limits;  // INI text: what the window hides while the template is loaded
  // From the first channel on; must not exceed kDemoChannels. "Sine alone" shows 1 of the 2
  // channels that the oscilloscope still has.
  int32_t shownChannels;
};

const TDemoTemplate kTemplates[] = {
    {"Sine and square",
     "Both channels of the demo oscilloscope in one graph: the sine on channel 1, the square on channel 2. "
     "The generator and preset toolbars stay hidden while the template is loaded.",
     "[Main toolbars]\nGenerators=0\nUserPresets=0\n", 2},
    {"Sine alone",
     "Channel 1 of the demo oscilloscope alone. The quick functions and tools toolbars stay hidden while the "
     "template is loaded.",
     "[Main toolbars]\nQuick functions=0\nTools=0\n", 1},
};

// The text is filed under the current language only, and the caller owns the result.
std::unique_ptr<TMultiLanguageTextIFF> Text(const char* text) {
  auto made = std::make_unique<TMultiLanguageTextIFF>();
  made->Append(QString::fromUtf8(text), CurrentLanguageID);
  return made;
}

// Starts continuous measuring and leaves it running. A last measurement time of 0 means no record
// yet; the result is false after the time-out or if the instrument lacks the internal interface.
bool MeasuresContinuously(IInstrument& scope) {
  const ComPtr<IInstrumentInternal> measured = QueryAs<IInstrumentInternal>(&scope);
  if (!measured) return false;
  scope.RequestMeasurements(-1);
  QElapsedTimer clock;
  clock.start();
  while (measured->GetLastMeasurementTime() == 0 && clock.elapsed() < kMeasurementTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Asks again instead of testing the clock, so a record that arrived in the last round still
  // counts.
  return measured->GetLastMeasurementTime() != 0;
}

}  // namespace

QStringList WriteDemoTemplates(const QString& folder) {
  const QString target = folder + u'/' + kSubfolder;
  // Creates missing parent folders too, and succeeds if the folder already exists.
  if (!QDir().mkpath(target)) throw std::runtime_error("Cannot create the folder " + target.toStdString());
  QStringList written;
  for (const TDemoTemplate& t : kTemplates) {
    TLMSMainForm form;
    const ComPtr<IInstrument> scope = CreateDemoScope(kDemoChannels);
    TDXGraph& graph = *form.View()->GetGraph(0);
    for (int32_t c = 0; c < t.shownChannels; ++c) graph.AddSource(QueryAs<ISource>(scope->GetChannel(c).get()).get());
    // Saved measuring, a loaded template measures at once; its first record has set the ranges.
    if (!MeasuresContinuously(*scope)) throw std::runtime_error("The demo instrument did not measure.");
    // A reference to the window's own information, so it has to be filled before the save below.
    TDesktopFileInfoEx& info = DesktopFileInfoEx(form);
    info.Title = Text(t.title);
    info.Description = Text(t.description);
    info.sINI = t.limits;
    // The title doubles as the file name, so titles must be distinct and valid in a path.
    const QString file = target + u'/' + QString::fromUtf8(t.title) + u'.' + UIString(KXID_TEMPLATE_FILE_EXTENSION);
    SaveDesktopToFile(form, file, QString::fromUtf8(t.title), kWithoutData, false);
    written << file;
    // The window lets go of its contents before the device list is cleared; otherwise this
    // oscilloscope would still be listed when the next template is made.
    ClearWorkspace(form);
    GetDeviceList().Items().Clear();
  }
  return written;
}
