/*
 * Fills the program's class registries by calling one registration routine per area, keeping no
 * state and returning nothing to check. The sequence matters: a routine may look at what an
 * earlier one registered, so a new area belongs after those it builds on and before those that ask
 * for it.
 */
#include "main/startup_registrations.h"

#include "analysis/analysis_registration.h"
#include "binding/combined_members_lookup.h"
#include "binding/password_dialogs.h"
#include "buselements/bus_element_registration.h"
#include "decoders/decoder_registration.h"
#include "generator/generator_registration.h"
#include "instrumentmanager/devices/devices_registration.h"
#include "instrumentui/instrumentui_registration.h"
#include "instruments/instruments_registration.h"
#include "main/class_registrations.h"
#include "main/demo_device_info.h"
#include "processing/processing_registration.h"
#include "scheme/scheme_registration.h"
#include "sinks/sink_registration.h"
#include "toolbars/toolbar_classes_registration.h"
#include "ui/ui_registration.h"

// The sinks (with the disk writer's stream formats) come before the class registrations, which
// offer the disk writer only when there are stream formats.
void RegisterStartUpClasses() {
  RegisterInstrumentsClasses();
  // Unlike its neighbours this call is given data, the built-in rows, and it follows directly on
  // the instrument classes.
  SetClassicInstrumentTable(BuiltinClassicInstrumentRows());
  RegisterUIForms();
  RegisterInstrumentUIClasses();
  RegisterPasswordDialogs();
  RegisterCombinedMembersLookup();
  RegisterProcessingClasses();
  RegisterAnalysisClasses();
  RegisterSchemeClasses();
  RegisterDecoderClasses();
  RegisterSinkClasses();
  RegisterBusElementClasses();
  RegisterGraphObjectClasses();
  RegisterToolbarClasses();
  RegisterGeneratorClasses();
  RegisterInstrumentManagerDeviceClasses();
}
