// SPDX-License-Identifier: GPL-3.0-or-later
// Opening links: which addresses reach the opener, and the trace every click leaves.

#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/main_form.h"
#include "coregui/uibase/usage_trace.h"

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class LinkOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both setters hand back what was set before, which TearDown puts back. A trace is kept as its
    // name, followed by the value in parentheses if one was passed.
    savedRecorder = TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant& value) {
      traces << (value.isValid() ? name + '(' + value.toString() + ')' : name);
    });
    // Collects the addresses instead of opening them, so no browser or mail program starts.
    savedOpener = SetURLOpener([this](const QUrl& url) { opened << url.toString(); });
  }
  void TearDown() override {
    // The lambdas capture this fixture, which is gone after the test, so they must not stay
    // installed.
    SetURLOpener(savedOpener);
    TUsageStatistics::SetRecorder(savedRecorder);
  }

  QStringList traces, opened;
  TUsageTraceRecorder savedRecorder;
  TURLOpener savedOpener;
};

TEST_F(LinkOpening, OnlyWebFtpAndMailAddressesOpenAndEachClickIsTracedWithItsAddress) {
  struct Case {
    const char* address;
    bool opens;
  };
  const Case cases[] = {{"https://www.korvex.example/", true}, {"http://example.com/a?b=1", true},
                        {"ftp://files.example.com/x", true},   {"mailto:someone@example.org", true},
                        {"file:///usr/bin/xterm", false},      {"korvex-tool:run", false},
                        {"javascript:alert(1)", false},        {"", false}};
  for (const Case& c : cases) {
    traces.clear();
    opened.clear();
    const QString address = QString::fromLatin1(c.address);
    OpenURL(address);
    // The trace is left even when the address is refused. The empty address still counts as a
    // value and gives "OpenURL()".
    EXPECT_EQ(traces, QStringList({"OpenURL(" + address + ')'})) << c.address;
    EXPECT_EQ(opened, c.opens ? QStringList({address}) : QStringList()) << c.address;
  }
}

TEST_F(LinkOpening, TheSharedLinkLabelHandlerLeavesIDLinksAlone) {
  // Not even a trace is left here, unlike with the refused addresses above.
  TLinkLabelRoutines::OpenURL(QStringLiteral("#details"));
  EXPECT_TRUE(traces.isEmpty());
  EXPECT_TRUE(opened.isEmpty());
  TLinkLabelRoutines::OpenURL(QStringLiteral("https://www.korvex.example/"));
  EXPECT_EQ(opened, QStringList({"https://www.korvex.example/"}));
  EXPECT_EQ(traces, QStringList({"OpenURL(https://www.korvex.example/)"}));
}

TEST(LinkLabelSize, IsMeasuredOnTheMainWindowAndZeroWithoutOne) {
  QFont font;
  // A size in pixels doesn't depend on the screen's DPI.
  font.setPixelSize(20);
  QWidget* const saved = ApplicationMainForm();
  SetApplicationMainForm(nullptr);
  EXPECT_EQ(MeasureLinkLabelSize(font), std::make_pair(0, 0));
  QWidget mainForm;
  SetApplicationMainForm(&mainForm);
  const auto [lineHeight, halfLeading] = MeasureLinkLabelSize(font);
  // Restored before the checks, because mainForm is a local and the global pointer must not
  // outlive it.
  SetApplicationMainForm(saved);
  EXPECT_NEAR(lineHeight, QFontMetrics(font).lineSpacing(), 2);
  EXPECT_GE(halfLeading, 0);
  // Nothing used for measuring may stay behind on the main window.
  EXPECT_TRUE(mainForm.children().isEmpty());
}

}  // namespace
