/*
 * Checks how actions carry out their effects: the hold-off between firings, the counted tray
 * balloon, the log file and the mail without a dialog. Outside effects are replaced or read back:
 * the clock is a local variable, the mail sender a lambda that collects messages, and the log is
 * read by a separate Python process.
 */
#include "instrumentmanager/actions/action_executions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/routines/stream_types.h"
#include "instrumentmanager/actions/tray_balloon.h"
#include "coregui/uibase/send_mail.h"

TEST(ActionHoldOff, HoldsOffForItsTimeAfterTheLastFiring) {
  const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0));
  QDateTime now = noon;
  // The limit belongs to the time when firing is allowed: with 0.25 s, 249 ms is too early and 250
  // ms is enough. Zero and negative times hold nothing off.
  const struct {
    double holdOff;
    int64_t askedAfterMs;
    bool canFire;
  } cases[] = {
      {10, 9900, false}, {10, 10000, true},  {10, 0, false},    {0, 0, true},
      {-5, 0, true},     {0.25, 249, false}, {0.25, 250, true},
  };
  for (const auto& c : cases) {
    // The clock lambda reads `now` by reference, so assigning to it moves the time for this
    // object.
    TFiringHoldOff holdOff([&] { return now; });
    now = noon;
    EXPECT_TRUE(holdOff.CanFire(c.holdOff)) << "never fired";
    holdOff.Fired();
    now = noon.addMSecs(c.askedAfterMs);
    EXPECT_EQ(holdOff.CanFire(c.holdOff), c.canFire) << c.holdOff << " s asked after " << c.askedAfterMs << " ms";
  }
}

TEST(ActionBalloons, IdenticalMessagesInARowCount) {
  const struct {
    const char* text;
    const char* shown;
  } steps[] = {
      {"begin", "begin"},   {"done", "done"},   {"done", "done (2)"},
      {"done", "done (3)"}, {"other", "other"}, {"done", "done"},
  };
  // The steps build on each other: "other" ends the row, so the last "done" starts again without a
  // count.
  for (const auto& s : steps) {
    ShowCountedTrayBalloon(QStringLiteral("title"), QString::fromLatin1(s.text));
    EXPECT_EQ(TrayIcon().BalloonText(), s.shown);
  }
}

TEST(ActionLogLines, AppendUtf8LinesEndingInCrLf) {
  QTemporaryDir dir;
  const QString log = dir.filePath("events.log");
  AppendActionLogLine(log, QStringLiteral("first \u00b5s"));
  AppendActionLogLine(log, QStringLiteral("second\tline"));
  QProcess python;
  python.start("/usr/bin/python3", {"-c",
                                    "import sys\n"
                                    "data = open(sys.argv[1], 'rb').read()\n"
                                    "assert not data.startswith(b'\\xef\\xbb\\xbf'), 'byte-order mark'\n"
                                    "print(repr(data.decode('utf-8')))",
                                    log});
  ASSERT_TRUE(python.waitForFinished(10000));
  EXPECT_EQ(python.readAllStandardError(), "");
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "'first \u00b5s\\r\\nsecond\\tline\\r\\n'");

  EXPECT_THROW(AppendActionLogLine(dir.filePath("missing/folder.log"), "x"), EFCreateError);
}

TEST(ActionMails, GoOutWithoutTheDialogAndWithoutAMissingAttachment) {
  QTemporaryDir dir;
  const QString present = dir.filePath("m1.kxs");
  // The temporary QFile creates an empty file and closes it at the end of the statement.
  QFile(present).open(QIODevice::WriteOnly);
  QList<TMailMessage> sent;
  const TMailSender previous = SetMailSender([&](const TMailMessage& m) {
    sent << m;
    return true;
  });
  SendActionMail("Subject", "Body", dir.filePath("gone.kxs"), "lab@example.org");
  SendActionMail("", "", present, "lab@example.org");
  // Put back before the first ASSERT, which may leave the test: the lambda refers to the local
  // `sent`.
  SetMailSender(previous);
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].Attachment, "");
  EXPECT_EQ(sent[1].Attachment, present);
  for (const TMailMessage& m : sent) {
    EXPECT_FALSE(m.ShowDialog);
    EXPECT_EQ(m.RecipientName, "lab@example.org");
    EXPECT_EQ(m.RecipientAddress, "lab@example.org");
    EXPECT_EQ(m.SenderAddress, "");
  }
}
