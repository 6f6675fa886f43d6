/*
 * Covers the helpers for Qt objects and widgets: storing an object's properties as hexadecimal
 * text and reading them back, setting one handler over an object tree, asking about containment,
 * menu items and classes, and finding the object behind an interface. Two QObject classes with
 * known properties serve as the data; the second adds declared defaults, which change what is
 * stored. As Q_OBJECT classes defined in a source file, they need the moc output included at the
 * end.
 */
#include "coregui/routines/widget_routines.h"

#include "core/objects/hide_object.h"

#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A settings object as the application stores them: plain values, an enumeration, flags, a
// read-only value and an object pointer that cannot be streamed.
class WidgetRoutinesTestSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(int frameRate MEMBER frameRate)
  Q_PROPERTY(double gain MEMBER gain)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(Mode mode MEMBER mode)
  Q_PROPERTY(Options options READ Flags WRITE SetFlags)
  Q_PROPERTY(int version READ Version)
  Q_PROPERTY(QObject* buddy MEMBER buddy)

 public:
  enum Mode { Auto, Normal, Single };
  // Makes the enumeration known to the meta object, which is what lets a property of this type be
  // handled by name.
  Q_ENUM(Mode)
  enum Option { Fast = 1, Quiet = 2, Loud = 4 };
  Q_DECLARE_FLAGS(Options, Option)
  Q_FLAG(Options)

  Q_INVOKABLE explicit WidgetRoutinesTestSettings(QObject* parent = nullptr) : QObject(parent) {}
  int Version() const { return version; }
  Options Flags() const { return options; }
  void SetFlags(Options value) { options = value; }

  int frameRate = 30;
  double gain = 1;
  QString title;
  Mode mode = Auto;
  Options options;
  int version = 1;
  QObject* buddy = nullptr;

 Q_SIGNALS:
  // A signal the buttons do not have, so a handler set for it can only be reached through this
  // class.
  void poked();
};
// Lets two options be joined with | into Options, where the plain enumeration would give an int.
Q_DECLARE_OPERATORS_FOR_FLAGS(WidgetRoutinesTestSettings::Options)

// Settings whose class declares the defaults of some of its properties.
class WidgetRoutinesTestDefaults : public WidgetRoutinesTestSettings {
  Q_OBJECT
  Q_CLASSINFO("Default:frameRate", "30")
  Q_CLASSINFO("Default:gain", "1.5")
  Q_CLASSINFO("Default:mode", "Normal")

 public:
  using WidgetRoutinesTestSettings::WidgetRoutinesTestSettings;
};

namespace {

TEST(ComponentHex, RoundTripsWritablePropertiesAsCapitalHex) {
  WidgetRoutinesTestSettings source;
  source.setObjectName(QStringLiteral("scope settings"));
  source.frameRate = 60;
  source.gain = -2.5;
  source.title = QStringLiteral("Kanal \u00e4");
  source.mode = WidgetRoutinesTestSettings::Single;
  source.options = WidgetRoutinesTestSettings::Fast | WidgetRoutinesTestSettings::Loud;
  source.version = 7;
  // Set to something other than null, so that the null found in the target shows it was not
  // carried over.
  source.buddy = &source;

  const QString hex = ComponentToHex(&source);
  // Two digits for each byte, capitals only, and at least one byte.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2})+$")).match(hex).hasMatch()) << hex.toStdString();

  WidgetRoutinesTestSettings target;
  // A given root is filled in place and returned; no second object is made.
  EXPECT_EQ(HexToComponent(hex, &target), &target);
  EXPECT_EQ(target.objectName(), source.objectName());
  EXPECT_EQ(target.frameRate, 60);
  EXPECT_EQ(target.gain, -2.5);
  EXPECT_EQ(target.title, source.title);
  EXPECT_EQ(target.mode, WidgetRoutinesTestSettings::Single);
  EXPECT_EQ(target.options, source.options);
  EXPECT_EQ(target.version, 1) << "a read-only property is not stored";
  EXPECT_EQ(target.buddy, nullptr) << "an object pointer cannot travel in a stream";

  // Empty flags must come back as empty, not as the target's previous flags.
  source.options = {};
  target.options = WidgetRoutinesTestSettings::Quiet;
  HexToComponent(ComponentToHex(&source), &target);
  EXPECT_EQ(target.options, WidgetRoutinesTestSettings::Options());
}

TEST(ComponentHex, CreatesARegisteredClassWhenNoRootIsGiven) {
  // Registering the pointer type lets the class be found by the name in the stream, and its
  // invokable constructor then lets the meta object create it.
  qRegisterMetaType<WidgetRoutinesTestSettings*>();
  WidgetRoutinesTestSettings source;
  source.frameRate = 12;
  // Without a root the result is a new object that belongs to the caller.
  std::unique_ptr<QObject> created(HexToComponent(ComponentToHex(&source), nullptr));
  auto* settings = qobject_cast<WidgetRoutinesTestSettings*>(created.get());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->frameRate, 12);

  // A class that is not registered or cannot be created by its meta object.
  QTimer timer;
  EXPECT_THROW(HexToComponent(ComponentToHex(&timer), nullptr), EReadError);
}

TEST(ComponentHex, SkipsPropertiesTheTargetDoesNotHave) {
  QTimer timer;
  timer.setObjectName(QStringLiteral("poll"));
  timer.setInterval(250);
  WidgetRoutinesTestSettings settings;
  // Both classes have an object name, so that arrives, while the timer's interval has no
  // counterpart here and is passed over without an error.
  HexToComponent(ComponentToHex(&timer), &settings);
  EXPECT_EQ(settings.objectName(), "poll");
  EXPECT_EQ(settings.frameRate, 30);

  settings.frameRate = 99;
  QTimer other;
  HexToComponent(ComponentToHex(&settings), &other);
  // The name has made the round trip, as settings took it from the first timer.
  EXPECT_EQ(other.objectName(), "poll");
  EXPECT_NE(other.interval(), 99);
}

TEST(ComponentHex, LeavesPropertiesAtTheirDeclaredDefaultOut) {
  struct Case {
    int frameRate;
    double gain;
    WidgetRoutinesTestSettings::Mode mode;
    // What the target must hold afterwards: the source's value if it was stored, or else the
    // target's own starting value.
    int wantFrameRate;
    double wantGain;
    WidgetRoutinesTestSettings::Mode wantMode;
  };
  using M = WidgetRoutinesTestSettings::Mode;
  // The receiver starts at 45, -1 and Single; declared defaults are 30, 1.5 and Normal.
  const Case cases[] = {
      {30, 1.5, M::Normal, 45, -1, M::Single},
      {31, 1.5, M::Normal, 31, -1, M::Single},
      {30, 1.25, M::Auto, 45, 1.25, M::Auto},
      {0, 1.5, M::Single, 0, -1, M::Single},
  };
  for (const Case& c : cases) {
    WidgetRoutinesTestDefaults source, target;
    source.frameRate = c.frameRate;
    source.gain = c.gain;
    source.mode = c.mode;
    source.title = QStringLiteral("kept");
    // A value left out is not reset to the default on reading. In the first case the source's 30
    // equals the default, so the target stays at 45; in the last, 0 differs from 30 and is stored.
    target.frameRate = 45;
    target.gain = -1;
    target.mode = M::Single;
    HexToComponent(ComponentToHex(&source), &target);
    EXPECT_EQ(target.frameRate, c.wantFrameRate) << c.frameRate;
    EXPECT_EQ(target.gain, c.wantGain) << c.gain;
    EXPECT_EQ(target.mode, c.wantMode) << c.mode;
    EXPECT_EQ(target.title, QStringLiteral("kept")) << "a property without a declared default is always stored";
  }
  // All at their defaults: the stream holds only the properties without one.
  WidgetRoutinesTestDefaults plain;
  WidgetRoutinesTestSettings undeclared;
  // The frame rate of 30 is the declared default of the first class only, so it is left out there
  // and stored for the other. The class names are equally long, so they do not account for the
  // difference.
  EXPECT_LT(ComponentToHex(&plain).size(), ComponentToHex(&undeclared).size());
}

TEST(ComponentHex, RejectsTextThatIsNoObjectStream) {
  WidgetRoutinesTestSettings settings;
  const QString valid = ComponentToHex(&settings);
  // Among these are an odd number of digits, characters that are no hexadecimal digits, bytes that
  // begin no stream, and a valid stream short of its last two bytes.
  const QString cases[] = {QString(),
                           QStringLiteral("ABC"),
                           QStringLiteral("ZZ"),
                           QStringLiteral("00000000"),
                           valid.left(valid.size() - 4),
                           QStringLiteral("\u00e4\u00e4")};
  for (const QString& text : cases) {
    // The root is given and of the right class, so the error can only come from the text.
    EXPECT_THROW(HexToComponent(text, &settings), EReadError) << text.toStdString();
  }
  // Small letters are read as well, although ComponentToHex writes capitals.
  EXPECT_NO_THROW(HexToComponent(valid.toLower(), &settings));
}

TEST(SetEventRecursive, SetsReplacesAndClearsOneHandlerOverTheTree) {
  QWidget form;
  auto* topButton = new QPushButton(&form);
  auto* panel = new QWidget(&form);
  auto* innerButton = new QPushButton(panel);
  auto* owned = new WidgetRoutinesTestSettings(&form);  // has no "clicked"

  QList<QObject*> first;
  QList<QObject*> second;
  // The walk goes down to the button inside the panel. Objects without such a signal, the form and
  // the panel among them, are passed over.
  SetEventRecursive(&form, "clicked", [&](QObject* sender) { first.append(sender); });
  topButton->click();
  innerButton->click();
  EXPECT_EQ(first, (QList<QObject*>{topButton, innerButton}));

  SetEventRecursive(&form, "clicked", [&](QObject* sender) { second.append(sender); });
  innerButton->click();
  EXPECT_EQ(first.size(), 2) << "the first handler must be replaced, not kept";
  EXPECT_EQ(second, (QList<QObject*>{innerButton}));

  // An empty function takes the handler away and puts none in its place.
  SetEventRecursive(&form, "clicked", {});
  topButton->click();
  EXPECT_EQ(second.size(), 1);

  int pokes = 0;
  // Counts only if the handler is given the emitting object. That object is no widget, so the walk
  // must follow all child objects.
  SetEventRecursive(&form, "poked", [&](QObject* sender) { pokes += sender == owned; });
  emit owned->poked();
  EXPECT_EQ(pokes, 1);
}

TEST(IsControlInside, FollowsParentsUpToTheFirstWindow) {
  QWidget form;
  auto* panel = new QWidget(&form);
  auto* inner = new QWidget(panel);
  auto* button = new QPushButton(inner);
  // The flag makes this a window of its own although the panel is its parent.
  auto* toolWindow = new QWidget(panel, Qt::Window);
  auto* toolButton = new QPushButton(toolWindow);

  struct Case {
    const QWidget* control;
    const QWidget* container;
    bool inside;
  };
  // The search ends at the first window without comparing it, so neither the form nor the tool
  // window counts as a container, and the tool button is not inside the panel. A control is not
  // inside itself either.
  const Case cases[] = {
      {button, inner, true},   {button, panel, true},      {button, &form, false},          {panel, inner, false},
      {button, button, false}, {toolButton, panel, false}, {toolButton, toolWindow, false}, {nullptr, panel, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsControlInside(c.control, c.container), c.inside);
}

TEST(ClientRects, ConvertBothCornersBetweenClientAndScreen) {
  QWidget form;
  form.setGeometry(100, 50, 400, 300);
  auto* child = new QWidget(&form);
  child->setGeometry(10, 20, 100, 100);
  const TRect r{1, 2, 30, 40};

  const TRect onScreen = ClientRectToScreen(child, r);
  const TRect formOnScreen = ClientRectToScreen(&form, r);
  // Measured against the form's own result, so the place the form really gets on the screen
  // cancels out and the child's offset of 10 and 20 remains.
  EXPECT_EQ(onScreen.Left - formOnScreen.Left, 10);
  EXPECT_EQ(onScreen.Top - formOnScreen.Top, 20);
  // The size is kept: 30 - 1 across and 40 - 2 down.
  EXPECT_EQ(onScreen.Right - onScreen.Left, 29);
  EXPECT_EQ(onScreen.Bottom - onScreen.Top, 38);
  EXPECT_EQ(ScreenRectToClient(child, onScreen), r);
  // Without a widget there is no origin to add, and the rectangle comes back unchanged.
  EXPECT_EQ(ClientRectToScreen(nullptr, r), r);
}

TEST(ActionMenuItems, MirrorAndRunTheirAction) {
  QAction action(QStringLiteral("&Start"));
  action.setCheckable(true);
  action.setEnabled(false);
  // The item has no parent, so the caller has to delete it.
  std::unique_ptr<QAction> item(NewActionMenuItem(&action));
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_EQ(item->text(), "&Start");
  EXPECT_FALSE(item->isEnabled());

  // Changes made after the item was created must reach it too.
  action.setEnabled(true);
  action.setText(QStringLiteral("Sta&rt"));
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(item->text(), "Sta&rt");

  int runs = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
  item->trigger();
  // The item passes its trigger on exactly once, even though the action's new checked state comes
  // back to the item.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(action.isChecked());
  EXPECT_TRUE(item->isChecked());

  // A checked member of an exclusive group stays checked, and so must its item.
  QActionGroup group(nullptr);
  group.addAction(&action);
  // The item is not in the group. If the click toggled the item alone, it would end up unchecked
  // beside a checked action.
  item->trigger();
  EXPECT_TRUE(action.isChecked());
  EXPECT_TRUE(item->isChecked());
}

TEST(ActionMenuItems, LeaveItemVanishesWithItsAction) {
  auto* action = new QAction(QStringLiteral("Stop"));
  QMenu menu;
  TActionLeaveMenuItem* radio = NewActionLeaveMenuItem(action, true);
  TActionLeaveMenuItem* plain = NewActionLeaveMenuItem(action, false);
  menu.addAction(radio);
  menu.addAction(plain);
  EXPECT_EQ(radio->text(), "Stop");

  // These turn null when the items are deleted, while the plain pointers would be left dangling.
  QPointer<QAction> radioGuard(radio);
  QPointer<QAction> plainGuard(plain);
  delete action;
  EXPECT_TRUE(radioGuard.isNull());
  EXPECT_TRUE(plainGuard.isNull());
  // A deleted QAction also leaves the menus that show it, so the menu needs no clearing by hand.
  EXPECT_TRUE(menu.actions().isEmpty());
}

TEST(FindMenuItemByCaption, IgnoresHotKeyMarksAndCase) {
  QMenu menu;
  QAction* open = menu.addAction(QStringLiteral("&Open"));
  QAction* saveAs = menu.addAction(QStringLiteral("Save &As"));
  QAction* fish = menu.addAction(QStringLiteral("Fish && Chips"));
  // Equal to the first entry once marks and case are ignored; the search has to return the earlier
  // one.
  menu.addAction(QStringLiteral("open"));

  struct Case {
    const char* caption;
    QAction* expected;
  };
  const Case cases[] = {
      {"open", open}, {"SAVE AS", saveAs}, {"&Save As", saveAs}, {"fish && chips", fish}, {"Close", nullptr}};
  for (const Case& c : cases) {
    // Starts as a non-null value that is never dereferenced, so a failed search passes only if it
    // sets the result to null.
    QAction* found = reinterpret_cast<QAction*>(1);
    EXPECT_EQ(FindMenuItemByCaption(&menu, QString::fromLatin1(c.caption), found), c.expected != nullptr);
    EXPECT_EQ(found, c.expected) << c.caption;
  }
  QAction* found = nullptr;
  EXPECT_FALSE(FindMenuItemByCaption(nullptr, QStringLiteral("Open"), found));
}

TEST(ClassInheritsFrom, AcceptsTheClassAndItsDescendants) {
  struct Case {
    const QMetaObject* cls;
    const QMetaObject* ancestor;
    bool inherits;
  };
  // A class counts as its own ancestor, the relation holds in one direction only, and null on
  // either side gives false.
  const Case cases[] = {
      {&QPushButton::staticMetaObject, &QAbstractButton::staticMetaObject, true},
      {&QPushButton::staticMetaObject, &QPushButton::staticMetaObject, true},
      {&QWidget::staticMetaObject, &QObject::staticMetaObject, true},
      {&TActionLeaveMenuItem::staticMetaObject, &QAction::staticMetaObject, true},
      {&QAbstractButton::staticMetaObject, &QPushButton::staticMetaObject, false},
      {&QTimer::staticMetaObject, &QWidget::staticMetaObject, false},
      {nullptr, &QObject::staticMetaObject, false},
      {&QObject::staticMetaObject, nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassInheritsFrom(c.cls, c.ancestor), c.inherits);
}

TEST(InterfaceRoutines, FindTheObjectBehindAReferenceAndListIt) {
  auto* obj = new TInterfacedSimpleHideObject;
  obj->RunAfterConstruction();
  // Keeps the object alive for the whole test; obj is a plain pointer and holds no reference.
  ComPtr<IInterface> holder(static_cast<IHide*>(obj));
  const ComPtr<IConnectionPointContainer> container = QueryAs<IConnectionPointContainer>(holder);
  ASSERT_TRUE(container);

  // Either interface must lead back to the same object, and asking for a base class works too.
  EXPECT_EQ(IntfToObject<TInterfacedSimpleHideObject>(holder.get()), obj);
  EXPECT_EQ(IntfToObject<TInterfacedSimpleHideObject>(container.get()), obj);
  EXPECT_EQ(IntfToObject<TInterfacedObject>(container.get()), obj);
  // The object is not of this class, so the answer is null and not a wrongly cast pointer.
  EXPECT_EQ(IntfToObject<TOwnInterfacedObject>(holder.get()), nullptr);
  EXPECT_EQ(IntfToObject<TInterfacedSimpleHideObject>(nullptr), nullptr);

  // Taken while holder and container already have their references, so the difference below is the
  // list's alone.
  const int32_t before = obj->RefCount();
  {
    const TInterfaceList list = SingleInterfaceList(container.get());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().get(), container.get());
    EXPECT_EQ(obj->RefCount(), before + 1);
  }
  // The list gives its reference back when it goes out of scope.
  EXPECT_EQ(obj->RefCount(), before);
}

}  // namespace

#include "widget_routines_test.moc"
