#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Rows bound to the items of a small target: properties of every kind the factory tells apart,
// one that snaps written values down to multiples of 10 and one that keeps its value whatever
// is written (both count their writes), and commands that count their runs. A presenter answers
// messages and dialogs as the test says.

#include "coregui/routines/colour_routines.h"
#include "coregui/uibase/dialog_presenter.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/items/tests/property_fixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

enum class TTestKind { tkOne, tkTwo, tkThree, tkFour };

inline PTypeInfo TypeInfoTestKind() {
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TTestKind", {"tkOne", "tkTwo", "tkThree", "tkFour"});
  return &t;
}

enum class TTestChannelChoice { tcA, tcB, tcC };

inline PTypeInfo TypeInfoTestChannel() {
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TTestChannel", {"tcA", "tcB", "tcC"});
  return &t;
}

inline PTypeInfo TypeInfoTestChannels() {
  static const TKxTypeInfo t = TKxTypeInfo::Set("TTestChannels", TypeInfoTestChannel());
  return &t;
}

// A set type of more members than a 32-bit mask holds.
inline PTypeInfo TypeInfoTestWideSet() {
  static const TKxTypeInfo element = [] {
    QStringList names;
    for (int i = 0; i < 40; ++i) names << QStringLiteral("tw%1").arg(i);
    return TKxTypeInfo::Enumeration("TTestWide", names);
  }();
  static const TKxTypeInfo t = TKxTypeInfo::Set("TTestWideSet", &element);
  return &t;
}

class TRowsTarget : public TPropsTarget {
 public:
  const TPublishedClass* PublishedClass() const override {
    static const TPublishedClass cls = [this] {
      TPublishedClass c(QStringLiteral("TRowsTarget"), TPropsTarget::PublishedClass());
      c.Publish<TRowsTarget>()
          .Property("Kind", TypeInfoTestKind(), &TRowsTarget::Kind, &TRowsTarget::SetKind)
          .Property("Colour", TypeInfoColor(), &TRowsTarget::Colour, &TRowsTarget::SetColour)
          .Property("Rounded", &TRowsTarget::Rounded, &TRowsTarget::SetRounded)
          .Property("Sticky", &TRowsTarget::Sticky, &TRowsTarget::SetSticky)
          .Property("Span", &TRowsTarget::Span, &TRowsTarget::SetSpan)
          .Property("Flag", &TRowsTarget::Flag, &TRowsTarget::SetFlag)
          .Property("Channels", TypeInfoTestChannels(), &TRowsTarget::Channels, &TRowsTarget::SetChannels)
          .Property("Wide", TypeInfoTestWideSet(), &TRowsTarget::Wide, &TRowsTarget::SetWide)
          .Method("Stop", &TRowsTarget::Stop)
          .Method("Reset", &TRowsTarget::Reset);
      return c;
    }();
    return &cls;
  }

  TTestKind Kind() const { return kind; }
  void SetKind(TTestKind v) {
    kind = v;
    Notify("Kind");
  }
  int32_t Colour() const { return colour; }
  void SetColour(int32_t v) {
    colour = v;
    Notify("Colour");
  }
  double Rounded() const { return rounded; }
  void SetRounded(double v) {
    ++roundedWrites;
    rounded = std::floor(v / 10) * 10;
    Notify("Rounded");
  }
  double Sticky() const { return sticky; }
  void SetSticky(double) { ++stickyWrites; }
  QVariant Span() const { return span; }
  void SetSpan(const QVariant& v) {
    ++spanWrites;
    span = v;
    Notify("Span");
  }
  bool Flag() const { return flag; }
  void SetFlag(bool v) {
    ++flagWrites;
    flag = v;
    Notify("Flag");
  }
  // A setter reports its change, as the objects of the application do.
  void Notify(const char* name) { items->Changed(QString::fromLatin1(name)); }
  // Its items hide with it, as those of the application's objects do.
  void HideNotify() override {
    ComPtr<IInterface> self(OwnUnknown());
    TPropsTarget::HideNotify();
    items->HideNotify();
  }
  uint32_t Channels() const { return channels; }
  void SetChannels(uint32_t v) {
    channels = v;
    Notify("Channels");
  }
  uint32_t Wide() const { return wide; }
  void SetWide(uint32_t v) { wide = v; }
  void Stop() { ++stops; }
  void Reset() { ++resets; }

  TTestKind kind = TTestKind::tkTwo;
  int32_t colour = RGBColor(255, 0, 0);
  double rounded = 20;
  int roundedWrites = 0;
  double sticky = 5;
  int stickyWrites = 0;
  QVariant span = VarRangeCreate(-2, 5);
  int spanWrites = 0;
  bool flag = false;
  int flagWrites = 0;
  uint32_t channels = 0;
  uint32_t wide = 0x80000001u;
  int stops = 0;
  int resets = 0;
};

// Answers messages with Answer and records their texts; dialogs go to OnDialog (rejected
// without one).
class TTestPresenter : public TDialogPresenter {
 public:
  int32_t ShowMessage(TMessageRequest& request) override {
    Messages << request.Text;
    return Answer;
  }
  bool ExecuteDialog(QDialog& dialog) override { return OnDialog ? OnDialog(dialog) : false; }

  int32_t Answer = mrYes;
  QStringList Messages;
  std::function<bool(QDialog&)> OnDialog;
};

// The wheel turned over a control of a row, as the row receives it once the control has passed
// it on.
inline void WheelOver(QWidget* row, QWidget* control, int delta) {
  const QPointF at = QRectF(control->geometry()).center();
  QWheelEvent wheel(at, row->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(row, &wheel);
}

class EditRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitUnitTexts();
    SetDialogPresenter(presenter);
    parent.resize(320, 400);
    // Shown, as panels are: the rows find the controls under the mouse among visible ones.
    parent.show();
  }
  void TearDown() override { SetDialogPresenter(nullptr); }

  TKxPropertyObject* Prop(const QString& name, TUICategory category = 5000) {
    target->items->RegisterInterfaceItem(target.get(), name, QString(), category);
    return dynamic_cast<TKxPropertyObject*>(target->items->InterfaceItemObjectOf(name));
  }
  IKxInterfaceItem* ItemOf(const QString& name, TUICategory category = 5000) {
    target->items->RegisterInterfaceItem(target.get(), name, QString(), category);
    return static_cast<IKxInterfaceItem*>(target->items->InterfaceItemObjectOf(name));
  }
  static IKxProperty* P(TKxPropertyObject* item) { return static_cast<IKxProperty*>(item); }
  void Changed(const QString& name) { target->items->Changed(name); }

  ComPtr<TRowsTarget> target{NewObject<TRowsTarget>()};
  std::shared_ptr<TTestPresenter> presenter = std::make_shared<TTestPresenter>();
  QWidget parent;
};
