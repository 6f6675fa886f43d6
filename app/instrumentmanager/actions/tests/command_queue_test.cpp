/*
 * Exercises the command queue with real processes and a real database file. Each command runs a
 * small recorder script, whose log shows the order, arguments and working folder that the process
 * really had. The tests add commands, process events until the log and the queue both report
 * completion, and then look at the log, the warnings or the file. Several destroy a queue midway
 * and open another on the same file, since waiting commands live in the database and not in the
 * object.
 */
#include "instrumentmanager/actions/command_queue.h"

#include "instrumentmanager/actions/tests/warning_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/objects/exception.h"
#include "coregui/uibase/send_mail.h"
#include "instrumentmanager/actions/command_line.h"
#include "instrumentmanager/actions/event_action_services.h"

namespace {

// A harmless program that records its start and its end, with its arguments and its working
// folder, as JSON lines in the log named by its first argument; it sleeps between the two for
// the seconds of its second argument.
constexpr char kRecorder[] = R"(#!/usr/bin/python3
import json, os, sys, time
def note(event):
    with open(sys.argv[1], "a") as log:
        log.write(json.dumps({"event": event, "args": sys.argv[3:], "cwd": os.getcwd()}) + "\n")
note("start")
time.sleep(float(sys.argv[2]))
note("end")
)";

// Events of this thread are handled while polling, so notifications that need the event loop still
// arrive. The condition is tested before the time limit, and one that already holds returns
// without handling any event.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents returns at once when nothing is pending; the short sleep keeps the loop from
    // using a whole processor.
    QThread::msleep(2);
  }
  return true;
}

// `dir` has to stay the first member: the paths after it are initialised from it, and it is
// destroyed last, which removes the folder with all its files.
struct TQueueFolder {
  QTemporaryDir dir;
  QString database = dir.filePath("CmdQueue.db");
  QString log = dir.filePath("log.jsonl");
  QString recorder = dir.filePath("recorder.py");

  TQueueFolder() {
    QFile file(recorder);
    file.open(QIODevice::WriteOnly);
    file.write(kRecorder);
    file.close();
    // The script is started as a program itself, through its first line, so the owner needs the
    // right to execute it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // The recorder's command line with these arguments after the sleep.
  QString Command(double sleepSeconds, const QStringList& arguments) const {
    // Joining quotes what needs it, so arguments with blanks or quotes reach the recorder
    // unchanged. The recorder drops its log name and sleep time from what it notes.
    return JoinCommandLine(QStringList{recorder, log, QString::number(sleepSeconds)} + arguments);
  }
  // Before the first command has written anything there is no log, and the list is empty. A line
  // that is not complete JSON gives an empty object, which does not count as an end.
  QList<QJsonObject> Events() const {
    QFile file(log);
    QList<QJsonObject> events;
    if (!file.open(QIODevice::ReadOnly)) return events;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.isEmpty()) events << QJsonDocument::fromJson(line).object();
    return events;
  }
  qsizetype Ended() const {
    qsizetype n = 0;
    for (const QJsonObject& e : Events()) n += e["event"] == QStringLiteral("end");
    return n;
  }
  // The table's columns and rows as Python's sqlite3 reads them.
  QJsonObject ReadTable() const {
    // A separate program reads the file, so the check does not depend on the queue's own database
    // code. Of each column it takes the name, the type and the NOT NULL flag.
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import json, sqlite3, sys\n"
                  "c = sqlite3.connect(sys.argv[1])\n"
                  "cols = [[r[1], r[2], r[3]] for r in c.execute('PRAGMA table_info(CmdQueue)')]\n"
                  "rows = [list(r) for r in c.execute('SELECT Cmd, WorkingDirectory FROM CmdQueue ORDER BY RowID')]\n"
                  "print(json.dumps({'columns': cols, 'rows': rows}))",
                  database});
    python.waitForFinished(10000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  }
};

QStringList ArgsOf(const QJsonObject& event) {
  QStringList args;
  for (const QJsonValue& v : event["args"].toArray()) args << v.toString();
  return args;
}

}  // namespace

TEST(CommandQueue, RunsQueuedArgumentVectorsOneAfterAnother) {
  TQueueFolder folder;
  // The folder's name itself contains a semicolon, blanks and quotes, which must not split or
  // alter the path.
  const QString blankFolder = folder.dir.filePath("a folder; with \"blanks\"");
  ASSERT_TRUE(QDir().mkpath(blankFolder));
  struct Case {
    QStringList arguments;
    QString workingDirectory;
    QString expectedFolder;
  };
  // An empty working directory, as in the third case, means the current folder of the calling
  // process.
  const Case cases[] = {
      {{"name with blanks", "$HOME", "*", "; touch hacked", "\"quoted\" \\"}, folder.dir.path(), folder.dir.path()},
      {{"second"}, blankFolder, blankFolder},
      {{"third", ""}, QString(), QDir::currentPath()},
  };
  {
    TCmdQueue queue(folder.database);
    // Adding is enough to start the first command; no Kick is needed. The sleep of 0.2 s gives
    // overlapping commands time to mix their lines in the log.
    for (const Case& c : cases) queue.AddCmd(folder.Command(0.2, c.arguments), c.workingDirectory);
    EXPECT_TRUE(queue.IsRunning());
    // Both conditions are needed: the recorder writes its end before it exits, so the log can be
    // complete while the queue still counts the process as running.
    ASSERT_TRUE(WaitFor([&] { return folder.Ended() == 3 && !queue.IsRunning(); }));
  }
  const QList<QJsonObject> events = folder.Events();
  ASSERT_EQ(events.size(), 6);
  for (int i = 0; i < 3; ++i) {
    for (int half = 0; half < 2; ++half) {
      // Commands that run strictly in turn leave pairs of lines: the second command, i = 1, has
      // its start at index 2 and its end at 3.
      const QJsonObject& e = events[2 * i + half];
      EXPECT_EQ(e["event"].toString(), half ? "end" : "start") << i;
      EXPECT_EQ(ArgsOf(e), cases[i].arguments) << i;
      // The process reports its folder with links resolved, so both sides are made canonical
      // before comparing.
      EXPECT_EQ(QDir(e["cwd"].toString()).canonicalPath(), QDir(cases[i].expectedFolder).canonicalPath()) << i;
    }
  }
  // A shell would have run the "touch" from the first command's arguments in this very folder.
  EXPECT_FALSE(QFile::exists(folder.dir.filePath("hacked")));
  EXPECT_FALSE(QFile::exists(folder.database)) << "an empty queue removes its file";
}

// Covers a missing program, a missing working folder, a line that does not split and an empty
// line. Each costs one log entry and must not block what waits behind it.
TEST(CommandQueue, CommandsThatCannotStartAreRemovedAndLogged) {
  TQueueFolder folder;
  struct Case {
    QString command;
    QString workingDirectory;
    QString logged;
  };
  const Case cases[] = {
      {"/nonexistent/program arg", QString(),
       "\"/nonexistent/program arg\" in \"\" could not be started: No such file"},
      {folder.Command(0, {"x"}), "/nonexistent/folder",
       "in \"/nonexistent/folder\" could not be started: No such file"},
      {"prog \"open quote", QString(), "\"prog \"open quote\" in \"\" could not be started: the command line"},
      {"", folder.dir.path(), "could not be started: the command line is empty"},
  };
  TWarningCapture warnings;
  {
    TCmdQueue queue(folder.database);
    for (const Case& c : cases) queue.AddCmd(c.command, c.workingDirectory);
    // This command is the only one able to run, so its end shows that the queue got past all four
    // failures.
    queue.AddCmd(folder.Command(0, {"after"}), QString());
    ASSERT_TRUE(WaitFor([&] { return folder.Ended() == 1 && !queue.IsRunning(); }));
  }
  EXPECT_EQ(ArgsOf(folder.Events().front()), QStringList{"after"});
  const QString log = TWarningCapture::lines().join('\n');
  // The expected texts are fragments, because the second message also contains the recorder's
  // temporary path.
  for (const Case& c : cases)
    EXPECT_TRUE(log.contains(c.logged)) << c.logged.toStdString() << "\n" << log.toStdString();
}

TEST(CommandQueue, WaitingCommandsSurviveTheQueueAndRunAtTheNextKick) {
  TQueueFolder folder;
  {
    // The queue goes while the first command still sleeps. That process is not ended with it and
    // writes its end later, which is why two ends are awaited further down.
    TCmdQueue queue(folder.database);
    queue.AddCmd(folder.Command(0.3, {"first"}), QString());
    queue.AddCmd(folder.Command(0, {"waiting one"}), folder.dir.path());
  }
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(folder.database).constData(), &info), 0);
  // Only the owner may read or write the file, since command lines can hold private data; the mask
  // drops the file type bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const QJsonObject table = folder.ReadTable();
  const QByteArray columns = R"j([["Cmd","VARCHAR(1000)",1],["WorkingDirectory","VARCHAR(1000)",1]])j";
  EXPECT_EQ(QJsonDocument(table["columns"].toArray()).toJson(QJsonDocument::Compact), columns);
  const QJsonArray rows = table["rows"].toArray();
  // A command leaves the table when it starts, not when it ends, so a later queue does not run it
  // twice.
  ASSERT_EQ(rows.size(), 1) << "the started command left the queue";
  EXPECT_EQ(SplitCommandLine(rows[0][0].toString())->last(), "waiting one");

  TCmdQueue next(folder.database);
  next.Kick();
  ASSERT_TRUE(WaitFor([&] { return folder.Ended() == 2 && !next.IsRunning(); }));
  QList<QStringList> started;
  for (const QJsonObject& e : folder.Events())
    if (e["event"] == QStringLiteral("start")) started << ArgsOf(e);
  EXPECT_EQ(started, QList<QStringList>({{"first"}, {"waiting one"}}));
}

// Takes one path through three states in turn: no file, an empty file and a file that is no
// database. The later steps rely on what the earlier ones left.
TEST(CommandQueue, DatabaseFilesOfEveryState) {
  TQueueFolder folder;
  {
    TCmdQueue queue(folder.database);
    queue.Kick();
    EXPECT_FALSE(QFile::exists(folder.database)) << "a kick without a file creates none";
  }
  EXPECT_FALSE(QFile::exists(folder.database));

  // An interrupted first run may leave an empty file behind.
  QFile(folder.database).open(QIODevice::WriteOnly);
  {
    // SQLite takes a file of zero length for a new database, so the queue can create its table in
    // it.
    TCmdQueue queue(folder.database);
    queue.AddCmd(folder.Command(0, {"after an empty file"}), QString());
    ASSERT_TRUE(WaitFor([&] { return folder.Ended() == 1 && !queue.IsRunning(); }));
  }

  QFile garbage(folder.database);
  garbage.open(QIODevice::WriteOnly);
  // These bytes carry no SQLite header, so the file is refused instead of being treated as new.
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  {
    TCmdQueue queue(folder.database);
    EXPECT_THROW(queue.Kick(), Exception);
    EXPECT_THROW(queue.AddCmd(folder.Command(0, {"never"}), QString()), Exception);
    EXPECT_FALSE(queue.IsRunning());
  }
  // The one end still comes from the step with the empty file; the refused command never ran.
  EXPECT_EQ(folder.Ended(), 1);
  EXPECT_TRUE(QFile::exists(folder.database)) << "a file that is no database is left alone";
}

TEST(CommandQueue, TheStartOfARunGoesOnWithTheCommandsLeftWaiting) {
  TQueueFolder folder;
  {
    TCmdQueue queue(folder.database);
    queue.AddCmd(folder.Command(0.3, {"first"}), QString());
    queue.AddCmd(folder.Command(0, {"left waiting"}), QString());
  }
  TCmdQueue next(folder.database);
  // The installed queue is held by pointer, so `next` has to live as long as it is installed.
  TCmdQueue* previous = InstallCmdQueue(&next);
  // No Kick is called here: starting the services has to set the installed queue going by itself.
  StartEventActionServices();
  EXPECT_TRUE(WaitFor([&] { return folder.Ended() == 2 && !next.IsRunning(); }));
  QList<QStringList> started;
  for (const QJsonObject& e : folder.Events())
    if (e["event"] == QStringLiteral("start")) started << ArgsOf(e);
  // The first command, started by the queue that went, still runs while the next queue starts the
  // one left waiting: which of the two writes its start first is up to the processes.
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, QList<QStringList>({{"first"}, {"left waiting"}}));

  QFile broken(folder.dir.filePath("broken.db"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(QByteArray(4096, 'x'));
  broken.close();
  // Constructing a queue on a broken file raises nothing; the failure appears when the services
  // start and ends as one warning.
  TCmdQueue unusable(broken.fileName());
  InstallCmdQueue(&unusable);
  TWarningCapture warnings;
  EXPECT_NO_THROW(StartEventActionServices()) << "the application starts anyway";
  EXPECT_EQ(warnings.lines().size(), 1);
  EXPECT_TRUE(warnings.lines().value(0).startsWith("Command queue: ")) << warnings.lines().value(0).toStdString();
  InstallCmdQueue(previous);
  // The mail sender is shared by the process as well and is left unset for the tests that follow.
  SetMailSender(nullptr);
}
