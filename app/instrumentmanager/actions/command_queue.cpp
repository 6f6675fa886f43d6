#include "instrumentmanager/actions/command_queue.h"

#include "core/objects/exception.h"
#include "core/platform/sqlite_library.h"
#include "core/resources/app_folders.h"
#include "instrumentmanager/actions/command_line.h"
#include "instrumentmanager/actions/command_process.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace {

constexpr int kQueueBusyTimeoutMs = 5000;

class EQueueDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] void RaiseQueueError(sqlite3* db, const char* what) {
  throw EQueueDatabaseError(
      QStringLiteral("Command queue: %1: %2")
          .arg(QLatin1String(what), QString::fromUtf8(db ? Sqlite().errmsg(db) : "out of memory")));
}

struct TQueueStatement {
  sqlite3_stmt* stmt = nullptr;
  ~TQueueStatement() { Finalize(); }
  void Finalize() {
    if (stmt) Sqlite().finalize(stmt);
    stmt = nullptr;
  }
  void Prepare(sqlite3* db, const char* sql) {
    if (Sqlite().prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) RaiseQueueError(db, sql);
  }
};

void BindQueueText(sqlite3_stmt* stmt, int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  Sqlite().bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString QueueColumnText(sqlite3_stmt* stmt, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(Sqlite().column_text(stmt, column)),
                           Sqlite().column_bytes(stmt, column));
}

struct TQueuedRow {
  int64_t rowId = 0;
  QString cmd;
  QString workingDirectory;
};

}  // namespace

struct TCmdQueue::TState {
  QString path;
  sqlite3* db = nullptr;
  TQueueStatement insert, select, remove;
  TStartedCommand running;
  int64_t runningRowId = 0;
  std::unique_ptr<QSocketNotifier> ended;
  bool destroying = false;

  ~TState() { Close(); }

  void Close() {
    insert.Finalize();
    select.Finalize();
    remove.Finalize();
    if (db) Sqlite().close(db);
    db = nullptr;
  }

  void Open() {
    if (db) return;
    QString error;
    if (!LoadSqliteLibrary(error)) throw EQueueDatabaseError(QStringLiteral("Command queue: %1: %2").arg(path, error));
    // Created before the connection so that no other user may read the commands.
    if (const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0)
      ::close(fd);
    if (Sqlite().open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      const QString message = QString::fromUtf8(db ? Sqlite().errmsg(db) : "out of memory");
      Sqlite().close(db);
      db = nullptr;
      throw EQueueDatabaseError(QStringLiteral("Command queue: %1: %2").arg(path, message));
    }
    Sqlite().busy_timeout(db, kQueueBusyTimeoutMs);
    try {
      // Also for a file that exists: an interrupted first run may have left it empty.
      Execute(
          "CREATE TABLE IF NOT EXISTS CmdQueue( Cmd VARCHAR(1000) NOT NULL, WorkingDirectory VARCHAR(1000) NOT NULL)");
      insert.Prepare(db, "INSERT INTO CmdQueue( Cmd, WorkingDirectory) VALUES( :Cmd, :WorkingDirectory )");
      select.Prepare(db, "SELECT RowID, Cmd, WorkingDirectory FROM CmdQueue ORDER BY RowID LIMIT 1");
      remove.Prepare(db, "DELETE FROM CmdQueue WHERE RowID = :RowID");
    } catch (...) {
      Close();
      throw;
    }
  }

  void Execute(const char* sql) {
    if (Sqlite().exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseQueueError(db, sql);
  }

  void Step(sqlite3_stmt* stmt, const char* what) {
    const int rc = Sqlite().step(stmt);
    Sqlite().reset(stmt);
    Sqlite().clear_bindings(stmt);
    if (rc != SQLITE_DONE) RaiseQueueError(db, what);
  }

  std::optional<TQueuedRow> Oldest() {
    const int rc = Sqlite().step(select.stmt);
    std::optional<TQueuedRow> row;
    if (rc == SQLITE_ROW)
      row = TQueuedRow{Sqlite().column_int64(select.stmt, 0), QueueColumnText(select.stmt, 1),
                       QueueColumnText(select.stmt, 2)};
    Sqlite().reset(select.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseQueueError(db, "reading the queue");
    return row;
  }

  void Remove(int64_t rowId) {
    Sqlite().bind_int64(remove.stmt, 1, rowId);
    Step(remove.stmt, "removing a command");
  }
};

TCmdQueue::TCmdQueue(QString databasePath) : FState(std::make_unique<TState>()) {
  FState->path = std::move(databasePath);
}

TCmdQueue::~TCmdQueue() {
  TState& s = *FState;
  s.destroying = true;
  try {
    if (IsRunning()) {
      s.ended.reset();
      s.Remove(s.runningRowId);
      if (s.running.pidfd >= 0) ::close(s.running.pidfd);
    }
    if (s.db && !s.Oldest()) {
      s.Close();
      QFile::remove(s.path);
    }
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
}

bool TCmdQueue::IsRunning() const { return bool(FState->ended); }

void TCmdQueue::AddCmd(const QString& command, const QString& workingDirectory) {
  TState& s = *FState;
  s.Open();
  BindQueueText(s.insert.stmt, 1, command);
  BindQueueText(s.insert.stmt, 2, workingDirectory);
  s.Step(s.insert.stmt, "queueing a command");
  Kick();
}

void TCmdQueue::Kick() {
  TState& s = *FState;
  if (!s.db && !QFile::exists(s.path)) return;
  s.Open();
  while (!IsRunning() && !s.destroying) {
    const std::optional<TQueuedRow> row = s.Oldest();
    if (!row) return;
    const std::optional<QStringList> arguments = SplitCommandLine(row->cmd);
    TStartedCommand started;
    if (!arguments || arguments->isEmpty())
      started.error = QStringLiteral("the command line is empty or has an open quote");
    else
      started = StartCommandProcess(*arguments, row->workingDirectory);
    if (!started.error.isEmpty()) {
      qWarning("Command queue: \"%s\" in \"%s\" could not be started: %s", qUtf8Printable(row->cmd),
               qUtf8Printable(row->workingDirectory), qUtf8Printable(started.error));
      s.Remove(row->rowId);
      continue;
    }
    if (started.pidfd < 0) {  // already waited for
      s.Remove(row->rowId);
      continue;
    }
    s.running = started;
    s.runningRowId = row->rowId;
    s.ended = std::make_unique<QSocketNotifier>(started.pidfd, QSocketNotifier::Read);
    QObject::connect(s.ended.get(), &QSocketNotifier::activated, [this] { CommandEnded(); });
  }
}

void TCmdQueue::CommandEnded() {
  TState& s = *FState;
  s.ended->setEnabled(false);
  s.ended.release()->deleteLater();
  ReapCommandProcess(s.running);
  try {
    s.Remove(s.runningRowId);
    Kick();
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
  }
}

namespace {

TCmdQueue*& InstalledCmdQueue() {
  static TCmdQueue* installed = nullptr;
  return installed;
}

}  // namespace

TCmdQueue& CmdQueue() {
  if (TCmdQueue* installed = InstalledCmdQueue()) return *installed;
  static TCmdQueue queue(QDir(GetAppFolders().AutoFiles()).filePath(QStringLiteral("CmdQueue.db")));
  return queue;
}

TCmdQueue* InstallCmdQueue(TCmdQueue* queue) { return std::exchange(InstalledCmdQueue(), queue); }
