#include "analysis/analysis_registration.h"
#include "analysis/resampling/resampling_methods.h"

#include "processing/resampling/constant_resampling.h"

#include <gtest/gtest.h>

namespace {

TEST(ResamplingMethodList, AClassListedAgainGainsCapabilitiesOnly) {
  const TResamplingMethodClass a{QStringLiteral("TA"), nullptr}, b{QStringLiteral("TB"), nullptr};
  TCustomWorkerResamplingMethodList list;
  list.Add(a, 1, rcDown, QString());
  list.Add(b, 2, rcUp, QStringLiteral("picture"));
  list.Add(a, 3, rcUp, QStringLiteral("other"));
  ASSERT_EQ(list.Entries().size(), 2);
  EXPECT_EQ(list.Entries()[0].MethodClass, &a);
  EXPECT_EQ(list.Entries()[0].NameID, 1u);
  EXPECT_EQ(list.Entries()[0].Capabilities, rcDown | rcUp);
  EXPECT_TRUE(list.Entries()[0].BitmapName.isEmpty());
  EXPECT_EQ(list.Entries()[1].BitmapName, "picture");
}

TEST(ResamplingMethodList, TheAreaCataloguesTheMethodsItHolds) {
  RegisterAnalysisClasses();
  const TResamplingMethodClass* constant =
      FindCataloguedResamplingMethodClass(QStringLiteral("TWorkerResamplingMethodConstant"));
  ASSERT_TRUE(constant);
  const ComPtr<TCustomWorkerResamplingMethod> method = constant->Create();
  ASSERT_TRUE(method);
  EXPECT_EQ(method->ClassGUID(), TWorkerResamplingMethodConstant::kClassGUID);
  EXPECT_FALSE(FindCataloguedResamplingMethodClass(QStringLiteral("TWorkerResamplingMethodLinear")));
}

}  // namespace
