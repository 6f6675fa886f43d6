#include "sinks/output/output_registration.h"

#include "signals/signal_registry.h"
#include "sinks/output/dll_writer_sink.h"
#include "sinks/output/sound_sink.h"
#include "sinks/output/writer_plugin.h"

namespace {
constexpr uint32_t kTextDLLWriter = 1048660;
constexpr uint32_t kCategorySinks = 1049061;
constexpr int32_t kImageDLLWriter = 362;
constexpr uint32_t kTextSound = 1049174;
constexpr int32_t kImageSound = 370;
}  // namespace

void RegisterOutputSinkClasses() {
  if (!FindWriterPlugin().isEmpty())
    RegisterLocalSignal(SignalClassOf<TSinkDLLWriter>(), kTextDLLWriter, signal_kind::Sink, kImageDLLWriter,
                        {kCategorySinks});
  RegisterLocalSignal(SignalClassOf<TSinkWavSnd>(), kTextSound, signal_kind::Sink, kImageSound, {kCategorySinks});
}
