/*
 * Checks that the clipping flag is on by default, is read from the ini file once, and is then kept
 * until FinalizeDetectClipping drops it.
 */
#include "core/resources/detect_clipping.h"
#include "core/resources/tests/app_environment.h"

class DetectClipping : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    // The kept flag would otherwise carry over into the next test.
    FinalizeDetectClipping();
    AppEnvironmentTest::TearDown();
  }
};

TEST_F(DetectClipping, IsOnByDefaultAndReadOnceFromTheInstrumentSection) {
  FinalizeDetectClipping();
  EXPECT_TRUE(DetectClippingEnabled());
  FinalizeDetectClipping();
  Reset();
  WriteFile(ConfigIni(), "[Instrument]\nDetectClipping=0\n");
  EXPECT_FALSE(DetectClippingEnabled());
  Reset();
  WriteFile(ConfigIni(), "[Instrument]\nDetectClipping=1\n");
  EXPECT_FALSE(DetectClippingEnabled());  // cached
  FinalizeDetectClipping();
  EXPECT_TRUE(DetectClippingEnabled());
}
