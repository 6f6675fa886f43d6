#include "sinks/output/output_registration.h"

#include "signals/signal_registry.h"
#include "sinks/output/compression_test_sink.h"
#include "sinks/output/dll_writer_sink.h"
#include "sinks/output/sound_sink.h"
#include "sinks/output/writer_plugin.h"

namespace {
constexpr uint32_t kTextDLLWriter = 1048660;
constexpr uint32_t kCategorySinks = 1049061;
constexpr int32_t kImageDLLWriter = 362;
constexpr uint32_t kTextSound = 1049174;
constexpr int32_t kImageSound = 370;
constexpr uint32_t kTextCompressionTest = 1049260;
constexpr uint32_t kCategoryAnalyserSinks = 1049912;
constexpr int32_t kImageCompressionTest = 364;
}  // namespace

void RegisterOutputSinkClasses() {
  if (!FindWriterPlugin().isEmpty())
    RegisterLocalSignal(SignalClassOf<TSinkDLLWriter>(), kTextDLLWriter, signal_kind::Sink, kImageDLLWriter,
                        {kCategorySinks});
  RegisterLocalSignal(SignalClassOf<TSinkWavSnd>(), kTextSound, signal_kind::Sink, kImageSound, {kCategorySinks});
  RegisterLocalSignal(SignalClassOf<TSinkCompressionTest>(), kTextCompressionTest, signal_kind::Sink,
                      kImageCompressionTest, {kCategoryAnalyserSinks});
}
