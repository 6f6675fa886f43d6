/*
 * Fills the process-wide format registry once at start-up and links it to its users: the save
 * dialog becomes the runner for interactive saves, and the graph's hook gets callbacks that pass
 * its questions and saves on to the registry.
 */
#include "sinks/datafiles/data_file_registration.h"

#include "core/resources/text_ids.h"
#include "graph/save_data_hook.h"
#include "objectmodel/items/enum_texts.h"
#include "sinks/datafiles/bin_file_format.h"
#include "sinks/datafiles/csv_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/file_routines.h"
#include "sinks/datafiles/json_file_format.h"
#include "sinks/datafiles/mat_file_format.h"
#include "sinks/datafiles/save_data_dialog.h"
#include "sinks/datafiles/wav_file_format.h"

void RegisterDataFileFormats() {
  TDataFileFormats& formats = DataFileFormats();
  // A format with ID 1 already in the registry ends the call, so nothing is added twice.
  if (formats.GetFormatFromID(1)) return;
  // The text IDs follow the order of the enumeration: fnoNumber, then fnoDateTime.
  AddEnumItemStringIDs(TypeInfoFileNameOption(), {KXID_SERIAL_NUMBER, KXID_TIME_100258});
  formats.Add(std::make_unique<TMATFileFormat>());
  formats.Add(std::make_unique<TWAVFileFormat>());
  formats.Add(std::make_unique<TBINFileFormat>());
  formats.Add(std::make_unique<TASCIIFileFormat>());
  formats.Add(std::make_unique<TJSONFileFormat>());
  TDataFileFormats::SetSaveDialogRunner(ExecuteSaveDialog);
  // The callbacks capture nothing and fetch the registry on each call.
  InstallSaveDataHook({[](const TInterfaceList& objects) { return DataFileFormats().CanSaveObjectData(objects); },
                       [](const TInterfaceList& objects, const QString& fileName, uint32_t id, const QString& options) {
                         return DataFileFormats().SaveObjectData(objects, fileName, id, options);
                       }});
}
