/*
 * Runs a Python HTTPS server as a child process and exchanges everything with it through a
 * temporary folder and its standard output. The constructor makes a certificate, writes the script
 * and the replies, starts the server and reads the port that it prints. Each request is appended
 * to a log file, which Requests reads afresh at every call. A failing step in the constructor
 * leaves the port at 0, which is how callers learn that the service did not start.
 */
#include "services/updates/tests/loopback_https_service.h"

#include <QFile>

namespace {

// The arguments are certificate, key, replies and log, in that order. A request is logged before
// its reply is sent, so a client that has its answer finds the request in the log. If the body
// can't be unpacked or parsed, the record has "error" instead of "request" and "$ID" becomes null.
// Binding to port 0 lets the system pick a free port, and the print is flushed because the parent
// waits for that line.
const char kServerScript[] = R"PY(
import collections, gzip, http.server, json, ssl, sys, time
cert, key, replies_path, log_path = sys.argv[1:5]
replies = json.load(open(replies_path))
answered = 0

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def do_POST(self):
        global answered
        raw = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        record = {"path": self.path, "headers": [[k, v] for k, v in self.headers.items()]}
        request_id = None
        try:
            text = gzip.decompress(raw)
            record["ascii"] = all(b < 128 for b in text)
            record["text"] = text.decode("ascii", "replace")
            request = json.loads(text, object_pairs_hook=collections.OrderedDict)
            record["request"] = request
            request_id = request.get("id")
        except Exception as error:
            record["error"] = str(error)
        with open(log_path, "a") as log:
            log.write(json.dumps(record) + "\n")
        reply = replies[min(answered, len(replies) - 1)]
        answered += 1
        time.sleep(reply.get("delay", 0))
        body = reply.get("body", "")
        if not isinstance(body, str):
            body = json.dumps(body)
        data = body.replace('"$ID"', json.dumps(request_id)).encode() * reply.get("repeat", 1)
        if reply.get("gzip"):
            data = gzip.compress(data)
        if "truncate" in reply:
            data = data[:reply["truncate"]]
        self.send_response_only(reply.get("status", 200), reply.get("reason"))
        if reply.get("gzip"):
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

// Comparing the size catches a short write. The file is closed on return, before the server reads
// it.
bool WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

TLoopbackHTTPSService::TLoopbackHTTPSService(const nlohmann::json& replies) {
  if (!FFolder.isValid()) return;
  const QString key = FFolder.filePath(QStringLiteral("key.pem"));
  // The address stands in subjectAltName because clients check an IP address there. -nodes leaves
  // the key without a passphrase that Python would have to ask for.
  if (QProcess::execute(QStringLiteral("openssl"),
                        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-keyout", key, "-out", CertificateFile(), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                         "subjectAltName=IP:127.0.0.1"}) != 0)
    return;
  const QString script = FFolder.filePath(QStringLiteral("server.py"));
  const QString repliesFile = FFolder.filePath(QStringLiteral("replies.json"));
  if (!WriteText(script, kServerScript) || !WriteText(repliesFile, QByteArray::fromStdString(replies.dump()))) return;
  // Python's errors show in the test's output, while standard output stays reserved for the port.
  FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  FServer.start(QStringLiteral("python3"),
                {script, CertificateFile(), key, repliesFile, FFolder.filePath(QStringLiteral("requests.jsonl"))});
  if (!FServer.waitForStarted(10000)) return;
  // Waits for a whole line, since a part of the port number could arrive first. If the server
  // exits or stays silent for 10 seconds, the number read is 0.
  while (!FServer.canReadLine() && FServer.waitForReadyRead(10000)) {
  }
  FPort = FServer.readLine().trimmed().toInt();
}

TLoopbackHTTPSService::~TLoopbackHTTPSService() {
  if (FServer.state() == QProcess::NotRunning) return;
  // The server runs until it is killed. Waiting lets it end before its folder is removed.
  FServer.kill();
  FServer.waitForFinished(5000);
}

QString TLoopbackHTTPSService::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

QString TLoopbackHTTPSService::CertificateFile() const { return FFolder.filePath(QStringLiteral("cert.pem")); }

std::vector<nlohmann::ordered_json> TLoopbackHTTPSService::Requests() const {
  std::vector<nlohmann::ordered_json> requests;
  QFile log(FFolder.filePath(QStringLiteral("requests.jsonl")));
  // There is no log before the first request, which gives an empty list.
  if (!log.open(QIODevice::ReadOnly)) return requests;
  // The newline after the last record leaves an empty piece, which is skipped. A line that doesn't
  // parse becomes a discarded value instead of an exception.
  for (const QByteArray& line : log.readAll().split('\n'))
    if (!line.isEmpty()) requests.push_back(nlohmann::ordered_json::parse(line.toStdString(), nullptr, false));
  return requests;
}
