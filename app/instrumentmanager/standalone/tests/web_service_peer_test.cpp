// SPDX-License-Identifier: GPL-3.0-or-later
// The web service client against a second instrument, written with Python's standard library, so
// that the client and the C++ test instrument cannot share a mistake.
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/zephlyn_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class PythonWebInstrument : public ::testing::Test {
 protected:
  void Start(const QJsonObject& script) {
    QJsonObject full = script;
    full["log"] = folder.filePath("requests.jsonl");
    full["folder"] = folder.path();
    QFile file(folder.filePath("script.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(full).toJson());
    file.close();
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(LUMETRA_STANDALONE_PEERS "/web_instrument.py"), file.fileName()});
    ASSERT_TRUE(server.waitForReadyRead(10000)) << server.readAllStandardError().toStdString();
    host = QStringLiteral("127.0.0.1:") + QString::fromLatin1(server.readLine().trimmed());
  }
  void TearDown() override {
    server.closeWriteChannel();
    if (!server.waitForFinished(5000)) server.kill();
    EXPECT_EQ(server.readAllStandardError(), "");
  }
  QList<QJsonObject> Requests() {
    QList<QJsonObject> requests;
    QFile log(folder.filePath("requests.jsonl"));
    if (log.open(QIODevice::ReadOnly))
      while (!log.atEnd()) requests << QJsonDocument::fromJson(log.readLine()).object();
    return requests;
  }
  QStringList Paths() {
    QStringList paths;
    for (const QJsonObject& r : Requests()) paths << r["method"].toString() + u' ' + r["path"].toString();
    return paths;
  }

  QTemporaryDir folder;
  QProcess server;
  QString host;
};

}  // namespace

TEST_F(PythonWebInstrument, TheLoginFormCarriesThePasswordAndTheSubmitField) {
  Start({{"password", "secret"}});
  THTTPSessionZephlyn session;
  session.SetHostname(host);
  session.SetPassword(QStringLiteral("secret"));
  session.Login();
  const QList<QJsonObject> requests = Requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0]["path"].toString(), "/rpc/login");
  EXPECT_EQ(requests[0]["fields"].toArray(),
            QJsonArray({QJsonArray{"password", "secret"}, QJsonArray{"submit", "Sign In"}}));
  session.SetPassword(QStringLiteral("wrong"));
  EXPECT_THROW(session.Login(), EInvalidPassword);
}

TEST_F(PythonWebInstrument, ARefusedRequestIsRepeatedOnceAfterANewLogin) {
  const QString path = QStringLiteral("/rpc/measurement_setfiles/download/setfile.kxs");
  Start({{"password", "quarmo"},
         {"forbid_once", QJsonObject{{path, "a refusal page much longer than the settings file"}}},
         {"bodies", QJsonObject{{path, "SET"}}}});
  QFile target(folder.filePath("setfile.kxs"));
  ASSERT_TRUE(target.open(QIODevice::ReadWrite));
  THTTPSessionZephlyn session;
  session.SetHostname(host);
  session.SetPassword(QStringLiteral("quarmo"));
  session.Request(QStringLiteral("http://") + host + path, &target);
  target.close();
  EXPECT_EQ(Paths(), QStringList({"POST /rpc/login", "GET " + path, "POST /rpc/login", "GET " + path}));
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  EXPECT_EQ(target.readAll(), "SET");
}

TEST_F(PythonWebInstrument, AMeasurementIsDownloadedByItsEncodedName) {
  const QString name = QStringLiteral("2023-11-05T13:15:30Z_12 \u00b5.kxs");
  QByteArray bytes(300000, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  QFile measurement(folder.filePath(name));
  ASSERT_TRUE(measurement.open(QIODevice::WriteOnly));
  measurement.write(bytes);
  measurement.close();
  Start({{"password", "quarmo"}});
  THTTPSessionZephlyn session;
  session.SetHostname(host);
  session.SetPassword(QStringLiteral("quarmo"));
  int64_t lastReceived = 0, lastTotal = 0;
  session.HTTPClient().SetOnProgress([&](int64_t received, int64_t total) {
    lastReceived = received;
    lastTotal = total;
    return true;
  });
  QFile target(folder.filePath("download.tmp"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  session.Request(
      QStringLiteral("http://") + host + QStringLiteral("/rpc/measurements/download/") + UrlEncodeName(name), &target);
  target.close();
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  EXPECT_EQ(target.readAll(), bytes);
  EXPECT_EQ(lastReceived, bytes.size());
  EXPECT_EQ(lastTotal, bytes.size());

  session.HTTPClient().SetOnProgress([](int64_t, int64_t) { return false; });
  QFile cancelled(folder.filePath("cancelled.tmp"));
  ASSERT_TRUE(cancelled.open(QIODevice::WriteOnly));
  EXPECT_THROW(session.Request(QStringLiteral("http://") + host + QStringLiteral("/rpc/measurements/download/") +
                                   UrlEncodeName(name),
                               &cancelled),
               EHttpClientError);
}
