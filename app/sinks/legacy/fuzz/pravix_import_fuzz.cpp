// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the files of a legacy import, imported into a four-channel demo instrument
// and a shown graph. The first byte tells which file is opened: "S" a setup (.SET) and "G" a
// header (.GEG), each of the rest; anything else a measurement (.DAT), whose header is the rest
// up to the first zero byte and its samples what follows (none without a zero byte). Each file
// goes through the check that runs before the workspace clears, then the import.

#include "fuzz_qt_application.h"
#include "fuzz_scratch_file.h"
#include "fuzz_tolerate.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instruments/demo_hw.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/processing_registration.h"
#include "signals/active_signals.h"
#include "sinks/legacy/pravix_file_check.h"
#include "sinks/legacy/pravix_import.h"

#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The file the import is given.
QString OpenedFile(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 'S') return ScratchFile(QStringLiteral("A.SET"), data + 1, size - 1);
  if (size > 0 && data[0] == 'G') return ScratchFile(QStringLiteral("A.GEG"), data + 1, size - 1);
  const uint8_t* rest = size > 0 ? data + 1 : data;
  const size_t length = size > 0 ? size - 1 : 0;
  const auto* zero = length > 0 ? static_cast<const uint8_t*>(std::memchr(rest, 0, length)) : nullptr;
  const size_t header = zero ? size_t(zero - rest) : length;
  ScratchFile(QStringLiteral("M.GEG"), rest, header);
  return ScratchFile(QStringLiteral("M.DAT"), rest + header + (zero ? 1 : 0), length - header - (zero ? 1 : 0));
}

void Import(const uint8_t* data, size_t size) {
  const QString file = OpenedFile(data, size);
  // An instrument and a graph of their own for every input, so that nothing one input left
  // behind meets the next.
  const ComPtr<TDemoHW> instrument(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=4")));
  QWidget window;
  auto* view = new TDXView(&window);
  view->resize(600, 420);
  window.show();
  TDXGraph& graph = *view->GetGraph(0);
  QStringList messages;
  // The check before the workspace clears reads the same files first.
  Tolerate([&] { PravixFileProblem(file); });
  Tolerate([&] { ImportPravixFile(instrument.get(), file, &messages, &graph); });
  graph.DeleteLines();
  ActiveSignals().Clear();
  instrument->HideNotify();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz_qt::MakeApplication("lumetra-sinks-pravix_import_fuzz")) {
    InitUnitTexts();
    RegisterProcessingClasses();  // the blocks and reference holds the import builds
  }
  Import(data, size);
  fuzz_qt::FinishInput();
  return 0;
}
