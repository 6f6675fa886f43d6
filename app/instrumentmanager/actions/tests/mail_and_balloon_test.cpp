/*
 * Checks the texts for mail result codes, the error raised when a mail cannot be sent, and the
 * state the tray icon reports after several balloons.
 */
#include "instrumentmanager/actions/tray_balloon.h"
#include "coregui/uibase/send_mail.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>

TEST(MapiErrorText, NamesTheResultCodes) {
  struct Case {
    int64_t code;
    const char* text;
  };
  // Code 7 lies between named codes but has no name here, 27 and 28 lie just past the last named
  // one, and -2 has a text of its own.
  const Case cases[] = {
      {0, "SUCCESS_SUCCESS"},      {1, "MAPI_USER_ABORT"},
      {3, "MAPI_E_LOGON_FAILURE"}, {26, "MAPI_E_NOT_SUPPORTED"},
      {7, "Unknown error code"},   {27, "Unknown error code"},
      {28, "Unknown error code"},  {-2, "No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapiErrorText(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST(MapiErrorText, AMailWithoutTheDialogAndNoSenderRaisesTheMissingProgramCode) {
  TMailMessage message;
  message.RecipientAddress = QStringLiteral("lab@example.org");
  // Without a dialog and without an installed sender nothing can send, so SendMail has to throw; a
  // normal return is reported as a failure.
  message.ShowDialog = false;
  try {
    SendMail(message);
    ADD_FAILURE() << "no error without a way to send";
  } catch (const EMapiError& e) {
    EXPECT_EQ(e.ErrorCode, -2);
    EXPECT_EQ(e.Message(), "Error sending mail. MAPI error code No such file or directory (-2)");
  }
}

TEST(TrayBalloon, TheLastBalloonIsWhatTheIconReports) {
  ShowTrayBalloon(QStringLiteral("Measurement"), QStringLiteral("first"));
  QSystemTrayIcon* icon = TrayIcon().Icon();
  ShowTrayBalloon(QStringLiteral("Status"), QStringLiteral("second"));
  EXPECT_EQ(TrayIcon().Icon(), icon) << "one icon for every balloon";
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(TrayIcon().BalloonTitle(), "Status");
  EXPECT_EQ(TrayIcon().BalloonText(), "second");
}
