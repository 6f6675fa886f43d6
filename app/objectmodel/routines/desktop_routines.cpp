#include "objectmodel/routines/desktop_routines.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

bool HasGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

Qt::KeyboardModifiers Modifiers() { return HasGui() ? QGuiApplication::queryKeyboardModifiers() : Qt::NoModifier; }

// Follows the Escape key through the application's events, since the platform offers no query
// of a key's current state.
class EscapeTracker : public QObject {
 public:
  bool down = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) down = event->type() == QEvent::KeyPress;
    }
    return QObject::eventFilter(watched, event);
  }
};

EscapeTracker* Tracker() {
  static EscapeTracker* tracker = nullptr;
  if (!tracker && QCoreApplication::instance()) {
    tracker = new EscapeTracker;
    tracker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
  }
  return tracker;
}

}  // namespace

void CopyTextToClipboard(const QString& text) {
  QClipboard* clipboard = HasGui() ? QGuiApplication::clipboard() : nullptr;
  if (!clipboard) throw Exception(QStringLiteral("Can not open clipboard"));
  clipboard->setText(text);
}

namespace {
int ctrlDownOverride = -1;
}

void SetCtrlDownOverride(int state) { ctrlDownOverride = state; }

bool IsCtrlDown() { return ctrlDownOverride >= 0 ? ctrlDownOverride == 1 : bool(Modifiers() & Qt::ControlModifier); }

uint32_t ModifierKeysDown() {
  const Qt::KeyboardModifiers m = Modifiers();
  return (m & Qt::ShiftModifier ? kModifierShift : 0) | (m & Qt::AltModifier ? kModifierAlt : 0) |
         (m & Qt::ControlModifier ? kModifierControl : 0);
}

bool IsEscapeDown() {
  const EscapeTracker* tracker = Tracker();
  return tracker && tracker->down;
}

void AbortOnEscape() {
  if (IsEscapeDown()) throw EAbort();
}

QKeySequence ShortCutWithModifier(const QKeySequence& shortCut, int32_t index) {
  static const char* const kPrefixes[] = {"",     "Ctrl+",     "Shift+",     "Ctrl+Shift+",
                                          "Alt+", "Alt+Ctrl+", "Alt+Shift+", "Alt+Ctrl+Shift+"};
  if (index < 0 || index > 7) return QKeySequence();
  if (shortCut.isEmpty()) return shortCut;
  return QKeySequence(QLatin1String(kPrefixes[index]) + shortCut.toString(QKeySequence::PortableText),
                      QKeySequence::PortableText);
}

TRect DesktopArea() {
  const QScreen* screen = HasGui() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return TRect{};
  const QRect area = screen->availableVirtualGeometry();
  return TRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

void EnsureRectOnDesktop(TRect& r) { EnsureRectInside(r, DesktopArea()); }

TRect RectOnDesktop(const TRect& r) {
  TRect copy = r;
  EnsureRectOnDesktop(copy);
  return copy;
}
