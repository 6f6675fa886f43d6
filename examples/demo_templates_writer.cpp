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
#include "signals/settings/scope_settings.h"
#include "signals/source_sink.h"

#include <QDir>

#include <memory>
#include <stdexcept>

namespace {

constexpr int32_t kDemoChannels = 2;
const QString kSubfolder = QStringLiteral("Demo oscilloscope");

struct TDemoTemplate {
  const char* title;
  const char* description;
  const char* limits;  // INI text: what the window hides while the template is loaded
  int32_t shownChannels;
};

const TDemoTemplate kTemplates[] = {
    {"Sine and square",
     "Both channels of the demo oscilloscope in one graph: the sine on channel 1, the square on channel 2. "
     "The generator and preset toolbars stay hidden while the template is loaded.",
     "[Main toolbars]\nGenerators=0\nUserPresets=0\n", 2},
    {"Sine alone",
     "Channel 1 of the demo oscilloscope alone; channel 2 is off. The instrument's dock stays hidden while the "
     "template is loaded, which leaves the graph more room.",
     "[InstrumentDock]\nVisible=0\n", 1},
};

std::unique_ptr<TMultiLanguageTextIFF> Text(const char* text) {
  auto made = std::make_unique<TMultiLanguageTextIFF>();
  made->Append(QString::fromUtf8(text), CurrentLanguageID);
  return made;
}

void ClearWindow(TLMSMainForm& form) {
  ClearWorkspace(form);
  GetDeviceList().Items().Clear();
  ClearDesktopFileInfoEx(DesktopFileInfoEx(form));
}

}  // namespace

QStringList WriteDemoTemplates(TLMSMainForm& form, const QString& folder) {
  const QString target = folder + u'/' + kSubfolder;
  if (!QDir().mkpath(target)) throw std::runtime_error("Cannot create the folder " + target.toStdString());
  QStringList written;
  for (const TDemoTemplate& t : kTemplates) {
    ClearWindow(form);
    const ComPtr<IInstrument> scope = CreateDemoScope(kDemoChannels);
    TDXGraph& graph = *form.View()->GetGraph(0);
    for (int32_t c = 0; c < kDemoChannels; ++c) {
      const ComPtr<IChannel> channel = scope->GetChannel(c);
      if (c < t.shownChannels)
        graph.AddSource(QueryAs<ISource>(channel.get()).get());
      else
        channel->GetNextChannelSettings()->SetEnabled(false);
    }
    TDesktopFileInfoEx& info = DesktopFileInfoEx(form);
    info.Title = Text(t.title);
    info.Description = Text(t.description);
    info.sINI = t.limits;
    const QString file = target + u'/' + QString::fromUtf8(t.title) + u'.' + UIString(KXID_TEMPLATE_FILE_EXTENSION);
    SaveDesktopToFile(form, file, QString::fromUtf8(t.title), 0, false);
    written << file;
  }
  ClearWindow(form);
  return written;
}
