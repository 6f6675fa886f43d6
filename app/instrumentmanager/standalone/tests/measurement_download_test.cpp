#include "instrumentmanager/standalone/measurement_download.h"

#include "core/objects/exception.h"
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/tests/test_instrument.h"
#include "instrumentmanager/standalone/zephlyn_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

const QString kDownloadName = QStringLiteral("2023-11-05T13:15:30Z_123456.kxs");

// An instrument, its logged-out background session and the local folder of one download.
struct TDownloadFixture {
  TDownloadFixture() {
    session.SetHostname(instrument.Host());
    session.SetPassword(QStringLiteral("quarmo"));
  }
  QString Url() const {
    return QStringLiteral("http://") + instrument.Host() + QStringLiteral("/rpc/measurements/download/") +
           UrlEncodeName(kDownloadName);
  }
  std::string Path() const { return Url().mid(7 + instrument.Host().size()).toStdString(); }
  QString LocalFile() const { return local.filePath(kDownloadName); }
  QString Download() {
    try {
      DownloadMeasurementFile(session, Url(), LocalFile(), [this](double p) {
        steps.push_back(p);
        return true;
      });
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  QStringList LocalEntries() const { return QDir(local.path()).entryList(QDir::Files, QDir::Name); }
  QByteArray LocalContent() const {
    QFile file(LocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  TTestInstrument instrument;
  THTTPSessionZephlyn session;
  QTemporaryDir local;
  std::vector<double> steps;
};

TEST(MeasurementDownload, TemporaryNameAndProgress) {
  EXPECT_EQ(MeasurementTemporaryFileName(QStringLiteral("/m/RZ6/a.b.kxs")), QStringLiteral("/m/RZ6/a.b.tmp"));
  EXPECT_EQ(MeasurementTemporaryFileName(QStringLiteral("/m/RZ6/plain")), QStringLiteral("/m/RZ6/plain.tmp"));
  const struct {
    int64_t received, total;
    double progress;
  } cases[] = {{0, 0, 0}, {5000, 0, 0}, {1, 1, 1}, {250, 1000, 0.25}, {1000, 1000, 1}};
  for (const auto& c : cases) EXPECT_EQ(MeasurementDownloadProgress(c.received, c.total), c.progress) << c.received;
}

TEST(MeasurementDownload, AServedFileBecomesTheLocalFile) {
  TDownloadFixture f;
  QTemporaryDir served;
  QFile file(QDir(served.path()).filePath(kDownloadName));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray body(300000, 'k');
  file.write(body);
  file.close();
  f.instrument.SetMeasurementsFolder(served.path());
  EXPECT_EQ(f.Download(), QString());
  EXPECT_EQ(f.LocalEntries(), QStringList({kDownloadName}));
  EXPECT_EQ(f.LocalContent(), body);
  ASSERT_FALSE(f.steps.empty());
  EXPECT_EQ(f.steps.front(), 0.0);
  for (double p : f.steps) EXPECT_TRUE(p >= 0 && p <= 1) << p;
}

TEST(MeasurementDownload, AForbiddenAnswerLogsInAnewAndKeepsOnlyTheSecondBody) {
  TDownloadFixture f;
  f.session.Login();
  f.instrument.Script(f.Path(), {200, "", "second body", {}, 0, true, "first body, a login page"});
  EXPECT_EQ(f.Download(), QString());
  EXPECT_EQ(f.LocalContent(), "second body");
  int logins = 0;
  for (const TTestInstrument::TRequest& r : f.instrument.Requests()) logins += r.target == "/rpc/login";
  EXPECT_EQ(logins, 2);
}

TEST(MeasurementDownload, OnlyACompleteSuccessfulAnswerIsKept) {
  const struct {
    const char* what;
    TTestInstrument::TAnswer answer;
    const char* message;  // a part of the error
    QStringList leftFiles;
  } cases[] = {
      {"redirect without a target", {302, "", "<html>sign in</html>"}, "returned error 302", {}},
      // Redirects to a page the instrument serves: its content is no measurement.
      {"moved permanently", {301, "", "moved", {{"Location", "/elsewhere"}}}, "returned error 301", {}},
      {"found", {302, "", "found", {{"Location", "/elsewhere"}}}, "returned error 302", {}},
      {"see other", {303, "", "see", {{"Location", "/elsewhere"}}}, "returned error 303", {}},
      {"temporary redirect", {307, "", "temporary", {{"Location", "/elsewhere"}}}, "returned error 307", {}},
      {"not found", {404, "", "no such file"}, "returned error 404", {}},
      {"instrument error", {500, "", "disk full"}, "Instrument error", {}},
      {"cut body", {200, "", "part of it", {}, 0, false, "", true}, "", {}},
      {"body without a length", {200, "", "whole body", {}, 0, false, "", false, true}, nullptr, {kDownloadName}},
  };
  for (const auto& c : cases) {
    TDownloadFixture f;
    f.instrument.Script(f.Path(), c.answer);
    f.instrument.Script("/elsewhere", {200, "", "<html>the instrument's start page</html>"});
    const QString error = f.Download();
    for (const TTestInstrument::TRequest& r : f.instrument.Requests())
      EXPECT_NE(r.target, "/elsewhere") << c.what << ": a redirect is not followed";
    if (!c.message) {
      EXPECT_EQ(error, QString()) << c.what;
      EXPECT_EQ(f.LocalContent(), "whole body") << c.what;
      for (double p : f.steps) EXPECT_EQ(p, 0.0) << c.what;
    } else {
      EXPECT_FALSE(error.isEmpty()) << c.what;
      EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << c.what << ": " << error.toStdString();
      EXPECT_FALSE(error.contains(QStringLiteral("quarmo"))) << c.what;
    }
    EXPECT_EQ(f.LocalEntries(), c.leftFiles) << c.what;
  }
}

TEST(MeasurementDownload, AFailedRequestKeepsItsTemporaryFile) {
  TDownloadFixture f;
  f.session.Login();
  const QString unreachable = QStringLiteral("http://127.0.0.1:1/rpc/measurements/download/a.kxs");
  EXPECT_THROW(DownloadMeasurementFile(f.session, unreachable, f.LocalFile(), [](double) { return true; }), Exception);
  EXPECT_EQ(f.LocalEntries(), QStringList({MeasurementTemporaryFileName(kDownloadName)}));
}

TEST(MeasurementDownload, AnExistingLocalFileIsNotReplaced) {
  TDownloadFixture f;
  f.instrument.Script(f.Path(), {200, "", "new body"});
  QFile existing(f.LocalFile());
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("old body");
  existing.close();
  const QString temporary = MeasurementTemporaryFileName(f.LocalFile());
  EXPECT_EQ(f.Download(), QStringLiteral("Could not rename file %1 to %2").arg(temporary, f.LocalFile()));
  EXPECT_EQ(f.LocalContent(), "old body");
}

}  // namespace
