// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop with measured data, written in-process: the application's demo oscilloscope with two
// channels shown in a graph measures continuously, and once its first record is in, the desktop
// is saved with that record while the instrument measures, as File > Save would. Opened with
// `lumetra -d <file>`, the instrument measures again; a conversion without a window whose settings
// say "Start after load=never" keeps the saved record:
//
//   lumetra -console -d desk.kxs -SaveScp scope.csv,ColumnSeparator=Comma -SaveImg graph.png
//
// Usage: lumetra_demo_desktop <desktop file> [<samples file> [<record length>]]
// The samples file gets the record as text, one line per sample and a column per channel, with
// every digit of the values; the record length defaults to the instrument's own.

#include "demo_application.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "graph/dx_view.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "main/console_presenter.h"
#include "main/desktop_writer.h"
#include "main/main_form.h"
#include "main/stored_devices.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kMeasurementTimeoutMs = 60000;

// The channel's record in its physical values.
std::vector<double> Record(TDemoChannel* channel) {
  const int64_t count = channel->GetDataSize();
  std::vector<double> values(size_t(std::max<int64_t>(count, 0)));
  if (!ConvertSamples(channel->GetDataPointer(), values.data(), channel->GetDataTypeSI(), dtFloat64, count,
                      channel->GetMinVal(), channel->GetMaxVal()))
    throw std::runtime_error("The channel's samples cannot be read.");
  return values;
}

void WriteSamples(const QString& fileName, const std::vector<std::vector<double>>& channels) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("Cannot create the samples file " + fileName.toStdString());
  const size_t rows = channels.empty() ? 0 : channels.front().size();
  QByteArray line;
  for (size_t row = 0; row < rows; ++row) {
    line.clear();
    for (size_t c = 0; c < channels.size(); ++c) {
      if (c) line += ' ';
      line += QByteArray::number(row < channels[c].size() ? channels[c][row] : 0.0, 'g', 17);
    }
    line += '\n';
    file.write(line);
  }
}

int Run(const QStringList& args) {
  if (args.size() < 2) {
    std::fprintf(stderr, "Usage: lumetra_demo_desktop <desktop file> [<samples file> [<record length>]]\n");
    return 2;
  }
  InitializeDemoApplication(args);
  TLMSMainForm form;

  const ComPtr<IInstrument> instrument = CreateDemoScope(2);
  auto* demo = dynamic_cast<TDemoHW*>(instrument.get());
  if (!demo) throw std::runtime_error("The demo instrument could not be opened.");
  if (args.size() > 3) instrument->GetNextInstrumentSettings()->SetDataSize(args[3].toLongLong());
  TDXGraph& graph = *form.View()->GetGraph(0);
  for (int32_t channel = 0; channel < 2; ++channel) graph.AddSource(demo->DemoChannel(channel));

  // Measuring continuously, the instrument's stored settings say that it measures.
  demo->RequestMeasurements(-1);
  QElapsedTimer clock;
  clock.start();
  while (demo->GetLastMeasurementTime() == 0 && clock.elapsed() < kMeasurementTimeoutMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (demo->GetLastMeasurementTime() == 0) {
    std::fprintf(stderr, "The demo instrument did not measure within %d ms.\n", kMeasurementTimeoutMs);
    return 1;
  }
  QCoreApplication::processEvents();
  // No event is handled between the two: the samples are those of the saved record.
  SaveDesktopToFile(form, args[1], QString(), 0, false);
  if (args.size() > 2) WriteSamples(args[2], {Record(demo->DemoChannel(0)), Record(demo->DemoChannel(1))});
  std::printf("%s: the desktop with a record of %lld samples per channel\n", qPrintable(args[1]),
              static_cast<long long>(demo->DemoChannel(0)->GetDataSize()));
  GetDeviceList().Items().Clear();
  return ConsoleRunFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) { return RunDemoApplication(argc, argv, "The demo failed", Run); }
