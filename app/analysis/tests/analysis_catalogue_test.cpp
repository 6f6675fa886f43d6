/*
 * Registers the analysis classes and looks up eight of them by name, comparing the class GUID
 * found with the one the block's own type declares, so a name bound to a different class is
 * noticed.
 */
#include "analysis/analysis_registration.h"
#include "analysis/arithmetic/integrate_block.h"
#include "analysis/pointwise/abs_block.h"
#include "analysis/pointwise/clipper_block.h"
#include "analysis/pointwise/sqrt_block.h"
#include "analysis/records/minimum_maximum_block.h"
#include "analysis/shaping/comparator_block.h"
#include "analysis/shaping/deskew_block.h"
#include "analysis/shaping/slice_block_classic.h"

#include "signals/signal_registry.h"

#include <gtest/gtest.h>

namespace {

// The names of the program's registration rows find the blocks that compute themselves.
TEST(AnalysisCatalogue, RegistrationRowsFindTheirBlocks) {
  // The lookups below depend on this call, which comes first so that the test does not rely on
  // another one having registered the classes.
  RegisterAnalysisClasses();
  const std::pair<const char*, QUuid> rows[] = {
      {"TIOSqrt", TIOSqrt::kClassGUID},
      {"TIOABS", TIOABS::kClassGUID},
      {"TIOClipper", TIOClipper::kClassGUID},
      {"TIOIntegrate", TIOIntegrate::kClassGUID},
      {"TIOComparator", TIOComparator::kClassGUID},
      {"TIODeskew", TIODeskew::kClassGUID},
      {"TIOMinimumMaximum", TIOMinimumMaximum::kClassGUID},
      {"TIOSlice", ioSliceOld::TIOSlice::kClassGUID},
  };
  for (const auto& [name, guid] : rows) {
    const TSignalClass* found = FindCataloguedSignalClass(QString::fromLatin1(name));
    // A missing name ends the test here, before the pointer is used for the GUID.
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->ClassGUID, guid) << name;
  }
}

}  // namespace
