#include "coregui/uibase/message_dialogs.h"

#include "core/resources/kx_strings.h"

#include <gtest/gtest.h>

namespace {

class MessageDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = std::move(UIStrings);
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(0x10030B, "The input signal exceeds the range.");
    UIStrings->AddItem(0x10030C, "The measured values are clipped.");
  }
  void TearDown() override {
    SetMessagePresenter(nullptr);
    UIStrings = std::move(saved);
  }
  std::unique_ptr<TKXIDWideStrings> saved;
};

TEST_F(MessageDialogs, TheInstalledPresenterGetsTheTextsJoinedByLines) {
  QStringList shown;
  SetMessagePresenter([&](TMessageKind kind, const QString& text) {
    EXPECT_EQ(kind, TMessageKind::Warning);
    shown.append(text);
  });
  MessageDlgIDs({0x10030B, 0x10030C});
  EXPECT_EQ(shown, QStringList{"The input signal exceeds the range.\nThe measured values are clipped."});
}

TEST_F(MessageDialogs, WithoutPresenterNothingWaits) {
  MessageDlgIDs({0x10030B});  // to the log only
  EXPECT_EQ(TextOfIDs({0x10030C, 0x10030B}, " "),
            "The measured values are clipped. The input signal exceeds the range.");
}

}  // namespace
