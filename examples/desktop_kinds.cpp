// SPDX-License-Identifier: GPL-3.0-or-later
// Desktops of the kinds a user keeps, written in-process as File > Save writes them, for the
// check that a desktop saved by one build loads in the next and saves to the same bytes:
//
//   every-sink-and-decoder  the demo oscilloscope with every sink and every decoder of the
//                           program's registry, each on the first inputs that take it
//   grid-with-lua-filter    a UART decoder on the demo's first channel feeding a data grid with
//                           words, their columns and a Lua filter over them
//
// The instrument does not measure, so the desktops hold no record that differs from run to run.
//
// Usage: lumetra_desktop_kinds every-sink-and-decoder|grid-with-lua-filter <desktop file>

#include "demo_application.h"

#include "arrays/kx_array.h"
#include "arrays/uart_message.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/filters/filter_settings.h"
#include "buselements/datagrid/sink_data_grid.h"
#include "core/resources/text_ids.h"
#include "data/data_factory.h"
#include "decoders/uart/serial_analyzer_block.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/desktop_writer.h"
#include "main/main_form.h"
#include "main/startup_registrations.h"
#include "main/stored_devices.h"
#include "main/console_presenter.h"
#include "signals/active_signals.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

bool IsSinkOrDecoder(const TInternalSignalInfo& info) {
  return info.dwType == signal_kind::Sink || info.categories.contains(KXID_DECODERS_AND_ANALYZERS) ||
         info.categories.contains(KXID_AUTOMOTIVE_AND_CHARGING);
}

// Connects each input of sink to the first source of the list it takes.
void ConnectInputs(ISink* sink, const std::vector<ComPtr<ISource>>& sources) {
  const int32_t inputs = std::min(sink->GetMaxSourceCount(), 2);
  for (int32_t k = 0; k < inputs; ++k)
    for (const ComPtr<ISource>& source : sources) {
      bool taken = false;
      for (int32_t i = 0; i < sink->GetSourceCount() && !taken; ++i)
        taken = SameObject(sink->GetSource(i).get(), source.get());
      if (!taken && sink->Compatible(source.get()) && sink->ConnectSource(source.get()) == connect_result::Done) break;
    }
}

void WriteEverySinkAndDecoder(TLMSMainForm& form, const QString& path) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  std::vector<ComPtr<ISource>> sources;
  for (int32_t c = 0; c < 2; ++c) sources.push_back(QueryAs<ISource>(scope->GetChannel(c).get()));
  form.View()->GetGraph(0)->AddSource(sources[0].get());
  TAvailableSignals& registry = AvailableSignals();
  for (int32_t i = 0; i < registry.SignalCount(); ++i) {
    const TInternalSignalInfo info = registry.GetSignalInfo(i);
    if (!IsSinkOrDecoder(info)) continue;
    const ComPtr<ISignal> signal = registry.CreateSignal(info.ClassGUID);
    if (!signal) throw std::runtime_error("The registry made no " + info.Name.toStdString());
    signal->SetAlias(info.Name);
    if (const ComPtr<ISink> sink = QueryAs<ISink>(signal.get())) ConnectInputs(sink.get(), sources);
    ActiveSignals().Add(signal.get());
    if (const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(signal.get()))
      for (int32_t k = 0; k < outputs->GetOutputCount(); ++k) sources.push_back(outputs->GetOutput(k));
  }
  SaveDesktopToFile(form, path, QStringLiteral("every sink and decoder"), 0, false);
}

// "Hello" and a break, as the decoder gives them: words of eight bits over sections of samples.
TKXDataPtr UARTWords() {
  std::vector<TUARTMessage> words;
  for (const char c : {'H', 'e', 'l', 'l', 'o'}) {
    TUARTMessage m{};
    UARTMessageSetData(m, uint16_t(c), 8);
    words.push_back(m);
  }
  words.push_back({0, uint16_t(UART_FLAG_ISBREAK)});
  std::vector<TSection64> sections;
  for (int64_t k = 0; k < int64_t(words.size()); ++k) sections.push_back({k * 100, k * 100 + 90});
  const auto time = CreateDataFactory(nullptr);
  time->SetDelta(1e-6);
  time->SetUnit(QStringLiteral("s"));
  const auto base = NewData<TKXCustomData>();
  base->SetArray(TKXArray::CreateOfRaw(vtSection64, sections.data(), int32_t(sections.size()), 0));
  base->SetBase(time->Build());
  const ComPtr<IArrayNew> array =
      TKXArray::CreateEx(vtRecord, TypeInfoOf<TUARTMessage>()->record, int32_t(words.size()), 0);
  std::memcpy(array->GetDataPointer(), words.data(), words.size() * sizeof(TUARTMessage));
  const auto data = NewData<TKXCustomData>();
  data->SetArray(array);
  data->SetBase(base);
  return data;
}

void WriteGridWithLuaFilter(TLMSMainForm& form, const QString& path) {
  const ComPtr<IInstrument> scope = CreateDemoScope(2);
  const ComPtr<ISource> line = QueryAs<ISource>(scope->GetChannel(0).get());
  const ComPtr<ISignal> decoder = AvailableSignals().CreateSignal(TIOSerialAnalyzer::kClassGUID);
  const ComPtr<ISignal> gridSignal = AvailableSignals().CreateSignal(TSinkDataGrid::kClassGUID);
  auto* grid = dynamic_cast<TSinkDataGrid*>(gridSignal.get());
  if (!decoder || !grid) throw std::runtime_error("The registry holds no UART decoder or data grid.");
  QueryAs<ISink>(decoder.get())->ConnectSource(line.get());
  const ComPtr<ISource> words = QueryAs<ISourceContainer>(decoder.get())->GetOutput(0);
  grid->ConnectSource(words.get());
  ActiveSignals().Add(decoder.get());
  ActiveSignals().Add(gridSignal.get());
  if (!grid->Frame()->Add(UARTWords(), TSinkDataGrid::SourceIdOf(words.get())))
    throw std::runtime_error("The grid took no words.");
  TFilterSettings filter;
  filter.Mode = fmLuaExpression;
  filter.Text = QStringLiteral("UART.Data ~= 0x6C and not UART.Flags.IsBreak");
  grid->Frame()->RowFilter().ApplySettings(filter);
  SaveDesktopToFile(form, path, QStringLiteral("grid with a Lua filter"), 0, false);
}

int Run(const QStringList& args) {
  const bool everySinkAndDecoder = args.size() == 3 && args[1] == QLatin1String("every-sink-and-decoder");
  if (!everySinkAndDecoder && !(args.size() == 3 && args[1] == QLatin1String("grid-with-lua-filter"))) {
    std::fprintf(stderr, "Usage: lumetra_desktop_kinds every-sink-and-decoder|grid-with-lua-filter <desktop file>\n");
    return 2;
  }
  InitializeDemoApplication(args);
  // Every area's classes, as the program registers them.
  RegisterStartUpClasses();
  TransferRegisteredSignals();
  TLMSMainForm form;
  if (everySinkAndDecoder)
    WriteEverySinkAndDecoder(form, args[2]);
  else
    WriteGridWithLuaFilter(form, args[2]);
  GetDeviceList().Items().Clear();
  return ConsoleRunFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return RunDemoApplication(argc, argv, "The desktops failed", Run); }
