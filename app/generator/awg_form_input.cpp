// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches a generator window from the keyboard and from drags and drops.
#include "generator/awg_form.h"

#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/property_user_value.h"
#include "objectmodel/items/item_names.h"
#include "signals/object_drag.h"
#include "signals/object_drag_mime.h"
#include "signals/source_sink.h"
#include "sinks/files/object_file_routines.h"
#include "workers/bridges/source_data_cache.h"

#include <QDragEnterEvent>
#include <QGuiApplication>

namespace {

// The letter keys that open the value dialog of a generator property.
struct TGeneratorLetterKey {
  Qt::Key key;
  const char* property;
};
// The second column is looked up among the generator's interface items, so it must match the item
// names exactly. Period is on T because P opens Phase.
constexpr TGeneratorLetterKey kGeneratorLetterKeys[] = {
    {Qt::Key_B, "BurstCount"}, {Qt::Key_F, "Frequency"},     {Qt::Key_T, "Period"},
    {Qt::Key_A, "Amplitude"},  {Qt::Key_O, "Offset"},        {Qt::Key_S, "Symmetry"},
    {Qt::Key_P, "Phase"},      {Qt::Key_D, "SweepDuration"}, {Qt::Key_W, "Width"},
};

// Gives an empty list for a drag that carries no objects, which AcceptsDraggedObjects then
// refuses.
TInterfaceList DraggedObjects(const QMimeData* mime) {
  TInterfaceList objects;
  if (const TObjectDrag* drag = ObjectDragOf(mime)) objects = drag->ObjectList();
  return objects;
}

}  // namespace

// The base class's shortcuts go first. True means the key is used up, false that others may handle
// it.
bool TAWGForm::FormShortCut(const QKeySequence& key) {
  if (TOwnForm::FormShortCut(key)) return true;
  // Only a single bare key counts: multi-key sequences, modifiers and keys pressed while a mouse
  // button is down are left alone. The count is tested first, so key[0] exists.
  if (key.count() != 1 || key[0].keyboardModifiers() != Qt::NoModifier ||
      QGuiApplication::mouseButtons() != Qt::NoButton)
    return false;
  // T, for example, finds the entry for "Period"; a letter outside the table, such as X, ends in
  // false.
  const auto entry = std::find_if(std::begin(kGeneratorLetterKeys), std::end(kGeneratorLetterKeys),
                                  [&key](const TGeneratorLetterKey& k) { return key[0].key() == k.key; });
  if (entry == std::end(kGeneratorLetterKeys)) return false;
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(FGenerator.get());
  if (!items) return false;
  const ComPtr<IKxInterfaceItem> item = FindInterfaceItem(items.get(), QLatin1String(entry->property));
  const ComPtr<IKxProperty> property = item ? QueryAs<IKxProperty>(item.get()) : nullptr;
  // A property that is missing or disabled opens no dialog, yet the letter still counts as
  // handled.
  if (property && property->GetEnabled()) EditPropertyUserDefinedValue(property.get(), this);
  return true;
}

bool TAWGForm::AcceptsDraggedObjects(const TInterfaceList& objects) const {
  IFunctionGenerator* generator = FGenerator.get();
  if (!generator || objects.size() != 1) return false;
  // The signal types are a bit mask, so the arbitrary waveform is tested by its bit and not by
  // comparing values.
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  if (!settings || !(settings->GetSignalTypes() & (1u << gstArbitrary)) || !CanLoadGeneratorData(generator))
    return false;
  const ComPtr<ISource> source = QueryAs<ISource>(objects.front().get());
  return source && source->GetDomain() == dmTime;
}

// The list is tested again, so callers need no check of their own, and front() and FGenerator are
// valid below.
void TAWGForm::DropObjects(const TInterfaceList& objects) {
  if (!AcceptsDraggedObjects(objects)) return;
  const ComPtr<ISource> source = QueryAs<ISource>(objects.front().get());
  const ComPtr<IFGSettings> settings = FGenerator->GetCurrent();
  // The waveform and the signal type change under one hold. Every hold needs its release, which is
  // why both the error path and the normal path have one.
  settings->HoldChanges();
  try {
    TSourceDataBaseCache cache;
    // The signal type switches to arbitrary only after the data has been loaded; without data, or
    // when loading is refused, the present type stays.
    if (const TKXDataPtr data = cache.GetSourceData(source.get(), false, false, nullptr, false))
      if (LoadGeneratorData(FGenerator.get(), data)) settings->SetSignalType(gstArbitrary);
  } catch (const std::exception& e) {
    settings->ReleaseChanges();
    ShowExceptionMessage(e);
    return;
  }
  settings->ReleaseChanges();
}

void TAWGForm::DropFiles(const QStringList& files) {
  if (!FGenerator) return;
  // Errors end in a message here and do not escape into the drop callback that calls this.
  try {
    LoadGeneratorFromFiles(FGenerator.get(), files);
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

// The answer is worked out once on entry and kept in FLastDragAccept, so the frequent move events
// need not query the source and generator again. Drags without objects go to the base class.
void TAWGForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!ObjectDragOf(event->mimeData())) return TOwnForm::dragEnterEvent(event);
  FLastDragAccept = AcceptsDraggedObjects(DraggedObjects(event->mimeData()));
  if (FLastDragAccept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TAWGForm::dragMoveEvent(QDragMoveEvent* event) {
  if (!ObjectDragOf(event->mimeData())) return TOwnForm::dragMoveEvent(event);
  if (FLastDragAccept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TAWGForm::dropEvent(QDropEvent* event) {
  if (!ObjectDragOf(event->mimeData())) return TOwnForm::dropEvent(event);
  // DropObjects tests the list itself and does not rely on the answer kept from the drag.
  DropObjects(DraggedObjects(event->mimeData()));
  event->acceptProposedAction();
}
