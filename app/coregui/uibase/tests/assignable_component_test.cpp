/*
 * Checks that Assign copies declared Qt properties between components, going through setters and
 * skipping values at the source's declared default. A counting setter tells a real property write
 * from a direct change of the field.
 */
#include "coregui/uibase/assignable_component.h"

#include <gtest/gtest.h>

namespace {

// One property has a setter and the other is bound to its member, so both ways of writing are
// covered.
class TPaceSettings : public TAssignableComponent {
  Q_OBJECT
  Q_PROPERTY(double rate READ Rate WRITE SetRate)
  Q_PROPERTY(QString label MEMBER label)

 public:
  Q_INVOKABLE TPaceSettings() = default;
  double Rate() const { return rate; }
  void SetRate(double value) {
    rate = value;
    ++setterCalls;
  }
  double rate = 30;
  QString label;
  int setterCalls = 0;
};

// The class info declares 30 as the default of rate, equal to the field's initial value.
class TPaceDefaults : public TPaceSettings {
  Q_OBJECT
  Q_CLASSINFO("Default:rate", "30")

 public:
  Q_INVOKABLE TPaceDefaults() = default;
};

TEST(AssignableComponent, AssignCopiesThePropertiesThroughTheirSetters) {
  TPaceSettings source, target;
  source.rate = 12.5;
  source.label = "fast";
  target.Assign(source);
  EXPECT_EQ(target.rate, 12.5);
  EXPECT_EQ(target.label, QStringLiteral("fast"));
  EXPECT_EQ(target.setterCalls, 1);
  target.Assign(target);  // assigning itself changes nothing
  EXPECT_EQ(target.setterCalls, 1);
}

TEST(AssignableComponent, AssignLeavesPropertiesAtTheSourcesDeclaredDefault) {
  TPaceDefaults source, target;
  // Written straight to the field, so the setter count stays 0.
  target.rate = 50;
  target.Assign(source);
  EXPECT_EQ(target.rate, 50) << "the source's rate is its declared default";
  EXPECT_EQ(target.setterCalls, 0);
  // 29 differs from the declared 30, so this time the value is copied.
  source.rate = 29;
  target.Assign(source);
  EXPECT_EQ(target.rate, 29);
}

}  // namespace

#include "assignable_component_test.moc"
