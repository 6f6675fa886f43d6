#include "sinks/output/output_registration.h"

#include "signals/signal_registry.h"
#include "sinks/output/dll_writer_sink.h"
#include "sinks/output/writer_plugin.h"

namespace {
constexpr uint32_t kTextDLLWriter = 1048660;
constexpr uint32_t kCategorySinks = 1049061;
constexpr int32_t kImageDLLWriter = 362;
}  // namespace

void RegisterOutputSinkClasses() {
  if (!FindWriterPlugin().isEmpty())
    RegisterLocalSignal(SignalClassOf<TSinkDLLWriter>(), kTextDLLWriter, signal_kind::Sink, kImageDLLWriter,
                        {kCategorySinks});
}
