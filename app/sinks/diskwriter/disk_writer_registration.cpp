/*
 * Fills the list of stream formats once, then installs the form and catalogues the writer class.
 * This has to happen before a writer is constructed, because the constructor copies the list.
 */
#include "sinks/diskwriter/disk_writer_registration.h"

#include "signals/signal_registry.h"
#include "sinks/diskwriter/bin_stream_format.h"
#include "sinks/diskwriter/csv_stream_format.h"
#include "sinks/diskwriter/disk_writer_form.h"
#include "sinks/diskwriter/disk_writer_sink.h"
#include "sinks/diskwriter/mat_stream_format.h"
#include "sinks/diskwriter/wav_stream_format.h"

namespace {
template <class T>
TStreamFormatClass ClassOf() {
  return {&T::Format, T::kFileTypeID,
          [](TSinkDiskWriter* writer) -> std::unique_ptr<TCustomStreamFormat> { return std::make_unique<T>(writer); }};
}
}  // namespace

void RegisterStreamFormats() {
  std::vector<TStreamFormatClass>& classes = StreamFormatClasses();
  // A filled list is left alone, so a repeated call neither duplicates formats nor shifts the
  // positions that serve as format indexes.
  if (!classes.empty()) return;
  classes = {ClassOf<TMATStreamFormat>(), ClassOf<TBINStreamFormat>(), ClassOf<TCSVStreamFormat>(),
             ClassOf<TWAVStreamFormat>()};
}

void RegisterDiskWriterClasses() {
  RegisterStreamFormats();
  InstallDiskWriterForm();
  CatalogueSignalClass(SignalClassOf<TSinkDiskWriter>());
}

void SetDiskWritersUnattended(bool unattended) { TSinkDiskWriter::Unattended() = unattended; }
