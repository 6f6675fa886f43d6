/*
 * Opens, finds and closes the settings windows and remembers the state of closed ones. Two lists
 * carry this, both keyed by object identity: the open forms, and a location entry per object whose
 * window was closed or loaded. Closing a form moves its state into the location entry, and showing
 * one reads it back. Saving writes both lists as chunks, and loading fills the locations before it
 * shows the windows that were visible.
 */
#include "ui/objecteditform/object_edit_forms.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "core/resources/app_ini.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/main_form.h"
#include "coregui/uibase/object_edit_form_hooks.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/routines/desktop_routines.h"
#include "graph/sink_line.h"
#include "signals/function_generator_interfaces.h"
#include "signals/object_storage_key_mapper.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/source_sink.h"
#include "ui/object_class_guid.h"
#include "ui/objecteditform/object_edit_form.h"

#include <QCheckBox>

#include <memory>
#include <vector>

namespace {

// The place and switches of a closed (or loaded) window, held while its object lives.
class TObjectEditFormLocation {
 public:
  TObjectEditFormLocation(IInterface* object, const IInterface* key)
      : FKey(key), FObjectRef(new TObjectRef(nullptr, false), FreeReference) {
    try {
      FObjectRef->SetIFace(object);
    } catch (const Exception&) {
      // An object without hide events keeps its entry for the rest of the run.
    }
  }
  const IInterface* Key() const { return FKey; }
  ComPtr<IInterface> Object_() const { return FObjectRef->IFace(); }
  TObjectRef& Reference() { return *FObjectRef; }
  TObjectEditFormState State;

 private:
  // An identity that is compared and not dereferenced; FObjectRef is the way to the object itself.
  const IInterface* FKey;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FObjectRef;
};

// Form is not owned. The entry has to go when the form closes or is destroyed, or lookups would
// return a dangling pointer.
struct TOpenForm {
  const IInterface* Key;
  TKxObjectEditForm* Form;
};

// Both kept in the order their entries were made, which is the order a desktop stores them in.
struct TRegistries {
  std::vector<TOpenForm> forms;
  std::vector<std::unique_ptr<TObjectEditFormLocation>> locations;
};

// Made on demand, so the slot can be empty: lookups then report nothing found, and a save writes
// nothing.
std::unique_ptr<TRegistries>& RegistriesSlot() {
  static std::unique_ptr<TRegistries> registries;
  return registries;
}

TRegistries& EnsureObjectEditFormRegistries() {
  auto& slot = RegistriesSlot();
  if (!slot) slot = std::make_unique<TRegistries>();
  return *slot;
}

TObjectEditFormLocation* FindLocation(const IInterface* key) {
  if (!RegistriesSlot()) return nullptr;
  for (auto& entry : RegistriesSlot()->locations)
    if (entry->Key() == key) return entry.get();
  return nullptr;
}

void RemoveLocation(TObjectEditFormLocation* location) {
  auto& list = EnsureObjectEditFormRegistries().locations;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == location) {
      // The reference goes once it has finished reporting the hiding.
      list.erase(it);
      return;
    }
}

TObjectEditFormLocation& EnsureLocation(IInterface* object, const IInterface* key) {
  if (TObjectEditFormLocation* found = FindLocation(key)) return *found;
  auto& list = EnsureObjectEditFormRegistries().locations;
  list.push_back(std::make_unique<TObjectEditFormLocation>(object, key));
  // The callback may keep this raw pointer: when the vector grows it moves the unique_ptr entries,
  // while the location itself stays where it is.
  TObjectEditFormLocation* location = list.back().get();
  location->Reference().OnObjectHiding = [location](TObjectRef*) { RemoveLocation(location); };
  return *location;
}

TKxObjectEditForm* FindForm(const IInterface* key) {
  if (!RegistriesSlot()) return nullptr;
  for (const TOpenForm& entry : RegistriesSlot()->forms)
    if (entry.Key == key) return entry.Form;
  return nullptr;
}

// False when the form is not listed, which makes a second call for the same form harmless, as when
// it is destroyed after closing.
bool UnregisterForm(TKxObjectEditForm* form) {
  if (!RegistriesSlot()) return false;
  auto& forms = RegistriesSlot()->forms;
  for (auto it = forms.begin(); it != forms.end(); ++it)
    if (it->Form == form) {
      forms.erase(it);
      return true;
    }
  return false;
}

const IInterface* KeyOf(TKxObjectEditForm* form) {
  if (!RegistriesSlot()) return nullptr;
  for (const TOpenForm& entry : RegistriesSlot()->forms)
    if (entry.Form == form) return entry.Key;
  return nullptr;
}

bool IsExcludedClass(IInterface* object) { return HasSignalCapability(object, scOwnSettingsWindow); }

TRect FormBounds(const QWidget* form) {
  const QRect g = form->geometry();
  // Right and Bottom lie one past the last pixel: left 100 and width 450 give 550, where
  // QRect::right() would give 549.
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

TObjectEditFormState FormState(const TKxObjectEditForm* form) {
  return {FormBounds(form), form->chkAdvanced->isChecked(), form->chkAlwaysOnTop->isChecked()};
}

// Steps that put a remembered state onto a window; before showing and after it.
void ApplySwitches(TKxObjectEditForm* form, const TObjectEditFormState& state) {
  // The application setting overrides a remembered false. A change of the box also runs the form's
  // own handler, which switches the rows.
  form->chkAdvanced->setChecked(state.Advanced || AdvancedModeSetting());
  form->chkAlwaysOnTop->setChecked(state.AlwaysOnTop);
}

void ApplyLocation(TKxObjectEditForm* form, const TObjectEditFormState& state) {
  const TRect& r = state.Location;
  // An empty rectangle, as ReadRect returns for a missing one, leaves the window where it is.
  if (r.Right - r.Left > 0 && r.Bottom - r.Top > 0) {
    const TRect placed = RectOnDesktop(r);
    form->setGeometry(placed.Left, placed.Top, placed.Right - placed.Left, placed.Bottom - placed.Top);
    // The remembered height may not suit the present rows, so it is worked out afresh; the place
    // and width are kept.
    form->UpdateClientHeight();
  }
  form->updateGeometry();
}

QString TraceValueOf(IInterface* object) {
  if (const ComPtr<ISignal> signal = QueryAs<ISignal>(object)) return signal->GetTraceName();
  return ClassGUIDOf(object).toString(QUuid::WithoutBraces).toUpper();
}

void WriteEntry(TIFFStream* AIFF, PChunkItem AParent, PChunkItem& container, const QByteArray& key,
                const TObjectEditFormState& state, bool visible) {
  // The container is made with the first entry and handed back by reference for the next ones, so
  // a desktop without entries gets no "OEFS" chunk.
  if (!container) container = AIFF->AddStdChunkIn(AParent, iffid::RIFF, "OEFS");
  PChunkItem entry = AIFF->AddStdChunkIn(container, iffid::RIFF, "OEF ");
  TIFFHelper h(AIFF, entry);
  h.Write("OBJK", key.constData(), uint32_t(key.size()));
  // Left, top, right, bottom is the order that ReadRect expects. The pixels per inch are stored
  // beside it so that the rectangle can be scaled on a screen of another density.
  const int32_t rect[4] = {state.Location.Left, state.Location.Top, state.Location.Right, state.Location.Bottom};
  h.Write("RECT", rect, sizeof rect);
  h.WriteWord("SPPI", uint16_t(ScreenPixelsPerInch()));
  h.WriteLongBool("ADVN", state.Advanced);
  h.WriteLongBool("VSBL", visible);
  h.WriteLongBool("ATOP", state.AlwaysOnTop);
}

TRect ReadRect(TIFFStream* AIFF, PChunkItem AEntry) {
  TIFFHelper h(AIFF, AEntry);
  int32_t rect[4] = {};
  // A chunk that is missing or shorter than 16 bytes gives an empty rectangle.
  if (h.GetSize("RECT") < sizeof rect || !h.Read("RECT", rect, sizeof rect)) return {};
  // A stored pixels-per-inch of 0 counts as missing.
  return ScaleRectForDpi({rect[0], rect[1], rect[2], rect[3]}, h.ReadWord("SPPI", 96));
}

}  // namespace

bool AdvancedModeSetting() {
  TAppIniAccess ini;
  return ini->ReadBool(QStringLiteral("ApplicationGeneral"), QStringLiteral("AdvancedMode"), true);
}

bool KxObjectHasEditForm(IInterface* object) {
  if (!object || QueryAs<IFunctionGenerator>(object)) return false;
  // A sink that is not also a processing block has no window, unless it is a TSinkLine.
  if (QueryAs<ISink>(object) && !QueryAs<IMIMO>(object) && !dynamic_cast<TSinkLine*>(object)) return false;
  if (IsExcludedClass(object)) return false;
  // A source signal follows its container: if the container's class has its own settings window,
  // the signal gets none here either.
  if (QueryAs<ISource>(object))
    if (const ComPtr<ISignal> signal = QueryAs<ISignal>(object))
      if (const ComPtr<IInterface> container = signal->GetContainer(); container && IsExcludedClass(container.get()))
        return false;
  return true;
}

TKxObjectEditForm* FindObjectEditForm(IInterface* object) { return FindForm(Identity(object)); }

bool TryGetObjectEditFormState(IInterface* object, TObjectEditFormState& state) {
  const TObjectEditFormLocation* location = FindLocation(Identity(object));
  // Without an entry the caller's state is left untouched.
  if (location) state = location->State;
  return location != nullptr;
}

void KxShowObjectEditFormEx(IInterface* object, bool ARestoreLocation) {
  if (!KxObjectHasEditForm(object)) return;
  EnsureObjectEditFormRegistries();
  const IInterface* key = Identity(object);
  const TObjectEditFormLocation* location = FindLocation(key);
  if (TKxObjectEditForm* open = FindForm(key)) {
    // ARestoreLocation matters only for a window that is already open; a new one takes the
    // remembered state in either case.
    if (ARestoreLocation && location) {
      ApplySwitches(open, location->State);
      ApplyLocation(open, location->State);
    }
    open->raise();
    open->activateWindow();
    return;
  }
  TUsageStatistics::TraceValue(QStringLiteral("ShowObjectEditForm"), TraceValueOf(object));
  auto* form = new TKxObjectEditForm(object, ApplicationMainForm());
  RegistriesSlot()->forms.push_back({key, form});
  // The default for a window without a remembered state; ApplySwitches below may turn it off
  // again.
  form->SetAlwaysOnTop(true);
  // Switches go on before the window is shown, the place after it.
  if (location) ApplySwitches(form, location->State);
  form->show();
  if (location) ApplyLocation(form, location->State);
}

void KxCloseObjectEditForm(IInterface* object) {
  if (TKxObjectEditForm* form = FindForm(Identity(object))) form->close();
}

void ObjectEditFormClosing(TKxObjectEditForm* form) {
  const IInterface* key = KeyOf(form);
  // No key means the form is already off the list, as after its object went, and there is nothing
  // to remember.
  if (!key) return;
  if (const ComPtr<IInterface> object = form->Object_()) EnsureLocation(object.get(), key).State = FormState(form);
  UnregisterForm(form);
}

void ObjectEditFormDestroyed(TKxObjectEditForm* form) { UnregisterForm(form); }

void SaveObjectEditForms(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper) {
  if (!RegistriesSlot() || !AKeyMapper) return;
  PChunkItem container = nullptr;
  QByteArray key;
  // Open windows are written with their present state and marked visible, then the remembered ones
  // marked hidden. Objects that are gone or have no storage key are skipped.
  for (const TOpenForm& entry : RegistriesSlot()->forms)
    if (const ComPtr<IInterface> object = entry.Form->Object_();
        object && AKeyMapper->TryGetStorageKey(object.get(), key))
      WriteEntry(AIFF, AParent, container, key, FormState(entry.Form), true);
  for (const auto& location : RegistriesSlot()->locations)
    if (const ComPtr<IInterface> object = location->Object_();
        object && AKeyMapper->TryGetStorageKey(object.get(), key))
      WriteEntry(AIFF, AParent, container, key, location->State, false);
}

void LoadObjectEditForms(TIFFStream* AIFF, PChunkItem AParent, IObjectStorageKeyMapper* AKeyMapper) {
  if (!AKeyMapper) return;
  const PChunkItem container = AIFF->FindStdChunkIn(AParent, {iffid::RIFF, "OEFS"}, 1);
  if (!container) return;
  EnsureObjectEditFormRegistries();
  for (PChunkItem entry = AIFF->FindStdChunkIn(container, {iffid::RIFF, "OEF "}, 1); entry;
       entry = AIFF->FindStdChunkBelow(entry, {iffid::RIFF, "OEF "}, 1)) {
    const PChunkItem keyChunk = AIFF->FindChunkIn(entry, {"OBJK"}, 1);
    if (!keyChunk) continue;
    const QByteArray key = AIFF->ReadHeldChunkData(keyChunk);
    ComPtr<IInterface> object;
    // An entry whose key leads to no object, or to one that is no IKXObject, is passed over and
    // the rest still load.
    if (!AKeyMapper->TryGetObject(key, object) || !QueryAs<IKXObject>(object)) continue;
    TIFFHelper h(AIFF, entry);
    // Missing switches read as not advanced and always on top, the latter as for a new window.
    TObjectEditFormState state{ReadRect(AIFF, entry), h.ReadLongBool("ADVN", false), h.ReadLongBool("ATOP", true)};
    const bool visible = h.ReadLongBool("VSBL", false);
    // The state must be stored before the window is shown, because KxShowObjectEditFormEx looks it
    // up there.
    EnsureLocation(object.get(), Identity(object.get())).State = state;
    if (visible) KxShowObjectEditFormEx(object.get(), true);
  }
}

void RegisterObjectEditForms() {
  // Gives coregui these functions as pointers, so code there can ask for, show and close the
  // windows through the hooks.
  SetObjectEditFormHooks({&KxObjectHasEditForm, &KxShowObjectEditFormEx, &KxCloseObjectEditForm});
}
