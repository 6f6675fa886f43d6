/*
 * Keeps menu items in step with actions, turns objects into hexadecimal text and back, and hangs
 * handlers on signals across object trees, with small helpers for widget nesting, rectangles and
 * class checks. Writing and reading objects are two halves of one format: a value passes through
 * StorableValue on the way out and WritableValue on the way in, under the same signature and
 * stream version, so a change to one half needs its counterpart. Handlers are held by relay
 * objects parented to the sender, so the object tree itself is the only record of what is
 * installed.
 */
#include "coregui/routines/widget_routines.h"

#include <QActionGroup>
#include <QDataStream>
#include <QIODevice>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// ---- menu items bound to actions ----

void MirrorAction(QAction* item, const QAction* action) {
  item->setText(action->text());
  item->setIcon(action->icon());
  item->setToolTip(action->toolTip());
  item->setStatusTip(action->statusTip());
  item->setShortcut(action->shortcut());
  item->setCheckable(action->isCheckable());
  item->setChecked(action->isChecked());
  item->setEnabled(action->isEnabled());
  item->setVisible(action->isVisible());
}

// Properties flow one way, from action to item, while a click on the item flows back as trigger().
// The item is the context object of the first two connections, so they end with it. A null action
// leaves the item as it was.
void BindToAction(QAction* item, QAction* action) {
  if (!action) return;
  MirrorAction(item, action);
  QObject::connect(action, &QAction::changed, item, [item, action] { MirrorAction(item, action); });
  QObject::connect(action, &QAction::toggled, item, &QAction::setChecked);
  // The item is held through a QPointer because whatever trigger() runs may delete it, for
  // instance by rebuilding the menu.
  QObject::connect(item, &QAction::triggered, action, [item = QPointer<QAction>(item), action] {
    action->trigger();
    // The item toggled itself before; an action that refused the change (a checked member of an
    // exclusive group) must not leave the item showing otherwise.
    if (item) item->setChecked(action->isChecked());
  });
}

// Menu captions compare without their hot-key marks: "&" is dropped, "&&" stands for "&".
QString StripHotkey(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      // Skipping to the character after the mark makes "&&" yield one "&", since the second is
      // copied without being tested. "Save && E&xit" becomes "Save & Exit", and a lone "&" at the
      // end is dropped.
      if (++i == caption.size()) break;
    }
    out += caption[i];
  }
  return out;
}

// ---- objects as hexadecimal text ----

constexpr quint32 kStreamSignature = 0x4C4D4F31;  // "LMO1"
// The encoding of a QVariant depends on the stream version, so writer and reader both set this one
// instead of taking the default of the Qt in use.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

[[noreturn]] void InvalidStream() { throw EReadError(QStringLiteral("Invalid stream format")); }

// Enumerations travel by key names, so the stream survives renumbered enumerators.
QVariant StorableValue(const QMetaProperty& property, const QVariant& value) {
  if (property.isEnumType()) {
    const QMetaEnum e = property.enumerator();
    const int n = value.toInt();
    const QByteArray keys = e.isFlag() ? e.valueToKeys(n) : QByteArray(e.valueToKey(n));
    // An empty key text is valid only for a flag property with no bits set. A number without a
    // matching key gives an invalid value, which ComponentToHex leaves out.
    if (keys.isEmpty() && !(e.isFlag() && n == 0)) return {};
    return QString::fromLatin1(keys);
  }
  return value.metaType().hasRegisteredDataStreamOperators() ? value : QVariant();
}

// Reverses StorableValue: an empty text becomes 0 for flags, and key names become their present
// numbers. An unknown key gives an invalid QVariant, which HexToComponent takes as a sign to leave
// the property alone.
QVariant WritableValue(const QMetaProperty& property, const QVariant& value) {
  if (!property.isEnumType() || value.typeId() != QMetaType::QString) return value;
  const QMetaEnum e = property.enumerator();
  const QByteArray keys = value.toString().toLatin1();
  if (e.isFlag() && keys.isEmpty()) return 0;
  bool ok = false;
  const int n = e.isFlag() ? e.keysToValue(keys.constData(), &ok) : e.keyToValue(keys.constData(), &ok);
  return ok ? QVariant(n) : QVariant();
}

// Whether the class declares value (as StorableValue gives it) the default of property.
bool IsDeclaredDefault(const QMetaObject* meta, const QMetaProperty& property, const QVariant& value) {
  // The lookup starts at the object's own class and goes up through its ancestors, so a subclass
  // can declare a different default for an inherited property.
  const int index = meta->indexOfClassInfo(QByteArray("Default:").append(property.name()).constData());
  if (index < 0) return false;
  QVariant declared(QString::fromUtf8(meta->classInfo(index).value()));
  if (property.isEnumType()) return declared == value;
  // The declared text is converted to the value's type before comparing, so "8" equals an int
  // property of 8. Text that does not convert counts as no default, and the property is stored.
  return declared.convert(value.metaType()) && declared == value;
}

// Checked beforehand because QByteArray::fromHex skips invalid characters instead of reporting
// them.
bool IsHexText(const QString& text) {
  if (text.isEmpty() || text.size() % 2 != 0) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  });
}

std::unique_ptr<QObject> NewObjectOfClass(const QByteArray& className) {
  const QMetaType type = QMetaType::fromName(className + '*');
  const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
  std::unique_ptr<QObject> object(meta ? meta->newInstance() : nullptr);
  if (!object) throw EReadError(QStringLiteral("Class %1 not found").arg(QString::fromLatin1(className)));
  return object;
}

// ---- handlers over object trees ----

// Calls the handler for the signal it is connected to; lives as a child of the sender, so the
// connection goes with the object, and is found again by its name to be replaced.
class EventRelay : public QObject {
  Q_OBJECT

 public:
  EventRelay(QObject* target, const QString& name, TObjectEvent handler)
      : QObject(target), handler_(std::move(handler)) {
    setObjectName(name);
  }

 public Q_SLOTS:
  void Relay() {
    // The handler may replace this relay; keep what the call needs.
    const TObjectEvent handler = handler_;
    handler(parent());
  }

 private:
  TObjectEvent handler_;
};

// Matches by name without parameters. Method indexes begin with the base classes, so among signals
// sharing a name the first one declared, ancestors first, is taken.
int FindSignal(const QMetaObject* meta, const QByteArray& name) {
  for (int i = 0; i < meta->methodCount(); ++i) {
    const QMetaMethod m = meta->method(i);
    if (m.methodType() == QMetaMethod::Signal && m.name() == name) return i;
  }
  return -1;
}

void SetEvent(QObject* object, const QByteArray& eventName, const TObjectEvent& handler) {
  const int signal = FindSignal(object->metaObject(), eventName);
  if (signal < 0) return;
  const QString relayName = QStringLiteral("event-relay:") + QString::fromLatin1(eventName);
  // Deleting the old relay also breaks its connection, so one handler per signal name remains. It
  // happens before the test for an empty handler, which is how an empty one removes the previous
  // handler.
  delete object->findChild<EventRelay*>(relayName, Qt::FindDirectChildrenOnly);
  if (!handler) return;
  auto* relay = new EventRelay(object, relayName, handler);
  static const QMetaMethod relaySlot =
      EventRelay::staticMetaObject.method(EventRelay::staticMetaObject.indexOfSlot("Relay()"));
  // Relay() takes no parameters, so it can be connected to a signal with any parameters; Qt drops
  // the surplus arguments.
  QObject::connect(object, object->metaObject()->method(signal), relay, relaySlot);
}

TRect MapRect(const TRect& r, const std::function<QPoint(const QPoint&)>& map) {
  const QPoint topLeft = map(QPoint(r.Left, r.Top));
  const QPoint bottomRight = map(QPoint(r.Right, r.Bottom));
  return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

}  // namespace

TActionLeaveMenuItem::TActionLeaveMenuItem(QAction* action, bool radioItem) {
  if (radioItem) {
    // Qt draws a radio mark for members of an exclusive group; the optional policy still lets
    // the item follow an action that becomes unchecked.
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    group->addAction(this);
  }
  BindToAction(this, action);
  // When destroyed is emitted the QAction part of the action is already gone, so the lambda only
  // deletes the item and must not touch the action.
  if (action) connect(action, &QObject::destroyed, this, [this] { delete this; });
}

QAction* NewActionMenuItem(QAction* action) {
  auto* item = new QAction();
  BindToAction(item, action);
  return item;
}

TActionLeaveMenuItem* NewActionLeaveMenuItem(QAction* action, bool radioItem) {
  return new TActionLeaveMenuItem(action, radioItem);
}

// Looks at the menu's own entries only, not into submenus. The item is cleared first, so a failed
// search never leaves an old pointer with the caller. "&Open" is found by "open".
bool FindMenuItemByCaption(const QMenu* menu, const QString& caption, QAction*& item) {
  item = nullptr;
  if (!menu) return false;
  const QString wanted = StripHotkey(caption);
  for (QAction* action : menu->actions()) {
    if (StripHotkey(action->text()).compare(wanted, Qt::CaseInsensitive) == 0) {
      item = action;
      return true;
    }
  }
  return false;
}

QString ComponentToHex(const QObject* component) {
  if (!component) return {};
  const QMetaObject* meta = component->metaObject();
  // Collected before writing because the number of pairs precedes them in the stream. The list
  // includes objectName, which QObject declares as a property, so reading the text into another
  // object can rename it.
  QList<std::pair<QByteArray, QVariant>> values;
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (!property.isWritable() || !property.isStored()) continue;
    const QVariant value = StorableValue(property, property.read(component));
    if (value.isValid() && !IsDeclaredDefault(meta, property, value))
      values.append({QByteArray(property.name()), value});
  }

  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(kStreamVersion);
  out << kStreamSignature << QByteArray(meta->className()) << quint32(values.size());
  for (const auto& [name, value] : values) out << name << value;
  return QString::fromLatin1(bytes.toHex().toUpper());
}

QObject* HexToComponent(const QString& text, QObject* root) {
  if (!IsHexText(text)) InvalidStream();
  const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
  QDataStream in(bytes);
  in.setVersion(kStreamVersion);
  quint32 signature = 0;
  QByteArray className;
  quint32 count = 0;
  in >> signature >> className >> count;
  if (in.status() != QDataStream::Ok || signature != kStreamSignature) InvalidStream();

  // Owns only an object made here, so an exception during reading frees it, while a root given by
  // the caller stays the caller's. With a given root the stored class name is not compared with
  // its class.
  std::unique_ptr<QObject> created;
  if (!root) {
    created = NewObjectOfClass(className);
    root = created.get();
  }
  const QMetaObject* meta = root->metaObject();
  for (quint32 i = 0; i < count; ++i) {
    QByteArray name;
    QVariant value;
    in >> name >> value;
    // Ends the loop at the first pair that is missing or unreadable, so a count larger than the
    // data cannot keep it running.
    if (in.status() != QDataStream::Ok) InvalidStream();
    const int index = meta->indexOfProperty(name.constData());
    if (index < 0) continue;  // a property this class does not have is skipped
    const QMetaProperty property = meta->property(index);
    const QVariant writable = WritableValue(property, value);
    if (property.isWritable() && writable.isValid()) property.write(root, writable);
  }
  return created ? created.release() : root;
}

void SetEventRecursive(QObject* component, const QByteArray& eventName, const TObjectEvent& handler) {
  if (!component) return;
  // Relays are left out before any is replaced: they are handlers, not event sources.
  QList<QObject*> objects = component->findChildren<QObject*>();
  objects.removeIf([](QObject* o) { return qobject_cast<EventRelay*>(o) != nullptr; });
  objects.prepend(component);
  for (QObject* object : objects) SetEvent(object, eventName, handler);
}

// The search starts at the parent, so a control is not inside itself. For a button in a group box
// in a dialog, the group box gives true and the dialog false.
bool IsControlInside(const QWidget* control, const QWidget* container) {
  for (const QWidget* w = control ? control->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget()) {
    if (w == container) return true;
  }
  return false;
}

TRect ClientRectToScreen(const QWidget* control, const TRect& r) {
  if (!control) return r;
  return MapRect(r, [control](const QPoint& p) { return control->mapToGlobal(p); });
}

TRect ScreenRectToClient(const QWidget* control, const TRect& r) {
  if (!control) return r;
  return MapRect(r, [control](const QPoint& p) { return control->mapFromGlobal(p); });
}

bool ClassInheritsFrom(const QMetaObject* cls, const QMetaObject* ancestor) {
  return cls && ancestor && cls->inherits(ancestor);
}

// The list has one entry even for a null item; it is not empty then.
TInterfaceList SingleInterfaceList(IInterface* item) { return {ComPtr<IInterface>(item)}; }

#include "widget_routines.moc"
