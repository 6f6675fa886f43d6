/*
 * Hands the class descriptors of the three output sinks to the signal class catalogue, one call
 * each, in a fixed order.
 */
#include "sinks/output/output_registration.h"

#include "signals/signal_registry.h"
#include "sinks/output/compression_test_sink.h"
#include "sinks/output/dll_writer_sink.h"
#include "sinks/output/sound_sink.h"

void RegisterOutputSinkClasses() {
  CatalogueSignalClass(SignalClassOf<TSinkDLLWriter>());
  CatalogueSignalClass(SignalClassOf<TSinkWavSnd>());
  CatalogueSignalClass(SignalClassOf<TSinkCompressionTest>());
}
