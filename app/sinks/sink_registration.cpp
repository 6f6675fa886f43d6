#include "sinks/sink_registration.h"

#include "signals/signal_registry.h"
#include "sinks/datafiles/data_file_registration.h"
#include "sinks/diskwriter/disk_writer_registration.h"
#include "sinks/meters/sink_meter.h"
#include "sinks/output/output_registration.h"

void RegisterSinkClasses() {
  RegisterDataFileFormats();
  RegisterDiskWriterClasses();
  RegisterOutputSinkClasses();
  CatalogueSignalClass(SignalClassOf<TSinkMeter>());
}
