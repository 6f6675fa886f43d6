#include "coregui/uibase/own_form.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/application_help.h"
#include "coregui/uibase/default_form_position.h"
#include "coregui/uibase/keyboard_on_open.h"
#include "coregui/uibase/main_form.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/own_action_manager.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QWindow>

namespace {
constexpr int kAlwaysOnTopImage = 1;

// Keys that always take the ordinary path: dialog navigation and the platform's own handling.
bool LeftAlone(int key) {
  switch (key) {
    case Qt::Key_Cancel:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Execute: return true;
    default: return false;
  }
}
}  // namespace

class TOwnForm::TKeyRouter : public QObject {
 public:
  explicit TKeyRouter(TOwnForm* form) : FForm(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return FForm->RouteKey(watched, event); }

 private:
  TOwnForm* FForm;
};

TOwnForm::TOwnForm(QWidget* AOwner)
    : QWidget(AOwner, Qt::Window),
      FAcAlwaysOnTop(new TKXAction(this)),
      FAcHelp(new TKXAction(this)),
      FKeyRouter(std::make_unique<TKeyRouter>(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  FAcAlwaysOnTop->setObjectName(QStringLiteral("TActionAlwaysOnTop"));
  FAcAlwaysOnTop->setCheckable(true);
  FAcAlwaysOnTop->setText(UIString(KXID_ALWAYS_ON_TOP));
  const int iconSize = ScaleImageSize(16);
  FAcAlwaysOnTop->setIcon(
      QPixmap::fromImage(TGlobalImageLists::GetImageList(iconSize, iconSize)->Image(kAlwaysOnTopImage)));
  connect(FAcAlwaysOnTop, &QAction::toggled, this, [this](bool on) { SetAlwaysOnTop(on); });
  FAcHelp->setObjectName(QStringLiteral("TActionHelp"));
  FAcHelp->setText(UIString(KXID_HELP));
  FAcHelp->setEnabled(ApplicationHelpAvailable());
  connect(FAcHelp, &QAction::triggered, this, [this] { Help(); });
  // Shortcut overrides go to the focused control, not to its window, so the window watches them.
  if (qApp) qApp->installEventFilter(FKeyRouter.get());
}

bool TOwnForm::FormShortCut(const QKeySequence& key) {
  for (TOwnActionManager* manager : findChildren<TOwnActionManager*>())
    if (manager->IsShortCut(key)) return true;
  return FPassesKeysToActionManagers && OwnActionManagers().IsShortCut(key);
}

// The router goes first, so no key reaches a window being destroyed.
TOwnForm::~TOwnForm() { FKeyRouter.reset(); }

bool TOwnForm::RouteKey(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  if (type == QEvent::KeyPress) {
    if (!FConsumePending || keyEvent->keyCombination() != FConsumedKey) return false;
    FConsumePending = false;
    return true;
  }
  if (LeftAlone(keyEvent->key())) return false;
  // The application may pass one override through the filter more than once.
  if (FConsumePending && keyEvent->keyCombination() == FConsumedKey) {
    keyEvent->accept();
    return true;
  }
  // Accepting the override keeps application shortcuts away: the key is a keystroke unless an
  // owned manager takes it.
  keyEvent->accept();
  try {
    if (FormShortCut(QKeySequence(keyEvent->keyCombination()))) {
      FConsumedKey = keyEvent->keyCombination();
      FConsumePending = true;
    }
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
  return true;
}

void TOwnForm::Help() { ShowApplicationHelp(GetHelpContext()); }

void TOwnForm::SetShowOnTaskBar(bool value) {
  if (value == FShowOnTaskBar) return;
  FShowOnTaskBar = value;
  ApplyTransientParent();
}

void TOwnForm::SetAlwaysOnTop(bool value) {
  if (value == FAlwaysOnTop) return;
  FAlwaysOnTop = value;
  FAcAlwaysOnTop->setChecked(value);
  ApplyTransientParent();
  emit PropertyChanged(this, QStringLiteral("AlwaysOnTop"));
}

void TOwnForm::SetPopupParent(QWidget* value) {
  if (value) value = value->window();
  if (value == FPopupParent) return;
  FPopupParent = value;
  ApplyTransientParent();
}

QWidget* TOwnForm::FloatsOver() const {
  if (FPopupParent) return FPopupParent;
  QWidget* main = FAlwaysOnTop ? ApplicationMainForm() : nullptr;
  if (main) main = main->window();
  return main == this ? nullptr : main;
}

void TOwnForm::ApplyTransientParent() {
  // Window systems keep a window in front of its transient parent only when it is a tool window
  // (X11 ignores the transient parent of a plain one), and read both when the window is mapped:
  // a shown window whose kind or parent changes is shown again.
  QWidget* over = FloatsOver();
  const Qt::WindowType kind = over || !FShowOnTaskBar ? Qt::Tool : Qt::Window;
  const bool shown = isVisible();
  const bool kindChanges = windowType() != kind;
  const bool parentChanges = windowHandle() && TransientParentOf(over) != windowHandle()->transientParent();
  if (kindChanges)
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | kind);  // hides a shown window
  else if (shown && parentChanges)
    hide();
  if (windowHandle() || over) {
    if (!windowHandle()) winId();  // makes its native window
    windowHandle()->setTransientParent(TransientParentOf(over));
  }
  if (shown && (kindChanges || parentChanges)) show();
}

QWindow* TOwnForm::TransientParentOf(QWidget* over) {
  if (!over) return nullptr;
  if (!over->windowHandle()) over->winId();  // makes its native window
  return over->windowHandle();
}

void TOwnForm::setVisible(bool visible) {
  if (visible && !isVisible()) PlaceFormIfUnplaced(*this);
  QWidget::setVisible(visible);
}

void TOwnForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Creating the window gives it its owner widget as transient parent; only the window it floats
  // over keeps it in front. The window is mapped after this, with that parent.
  if (QWindow* handle = windowHandle()) handle->setTransientParent(TransientParentOf(FloatsOver()));
  // A restored window was open before; only a window that opens now may take the keyboard.
  if (!event->spontaneous()) TakeKeyboardWhenOpenedForTheUser(*this);
}
