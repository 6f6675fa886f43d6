// SPDX-License-Identifier: GPL-3.0-or-later
// lumetra-chunkdump FILE                      the chunk tree with sizes and decoded values
// lumetra-chunkdump FILE get CHUNKPATH        one value
// lumetra-chunkdump FILE set CHUNKPATH VALUE  sets one value; the file is replaced atomically

#include "core/iff/chunk_dump.h"
#include "core/iff/iff_stream.h"
#include "core/routines/command_line_operands.h"
#include "core/routines/standard_output.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <exception>

namespace {

constexpr int kExitUsage = 2;

void PrintUsage(QTextStream& to) {
  to << "usage: lumetra-chunkdump [--] FILE [get CHUNKPATH | set CHUNKPATH VALUE]\n"
        "       lumetra-chunkdump --help|--version\n"
        "  CHUNKPATH: levels joined with \\, each ID[.TYPE]n, e.g. RIFF.DESK0\\NAME0\n";
}

int Usage(QTextStream& err) {
  PrintUsage(err);
  return kExitUsage;
}

int Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  const TCommandLine line = SplitCommandLine(arguments);
  for (const QString& option : line.Switches) {
    if (option != u"--help" && option != u"--version") {
      err << "lumetra-chunkdump: unknown switch \"" << option << "\"\n";
      return Usage(err);
    }
  }
  if (line.Switches.contains(u"--help")) {
    PrintUsage(out);
    return 0;
  }
  if (line.Switches.contains(u"--version")) {
    out << "lumetra-chunkdump " << LUMETRA_VERSION << "\n";
    return 0;
  }
  const QStringList& args = line.Operands;
  if (args.size() != 1 && !(args.size() == 3 && args[1] == u"get") && !(args.size() == 4 && args[1] == u"set"))
    return Usage(err);
  const QString& fileName = args[0];
  std::unique_ptr<TMemoryStream> memory = TMemoryStream::LoadFromFile(fileName);
  const bool editing = args.size() == 4;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(memory.get(), false, editing);
  if (args.size() == 1) {
    out << DumpChunkTree(*iff);
    return 0;
  }
  if (!editing) {
    QString value;
    if (!ReadChunkValue(*iff, args[2], value)) {
      err << "no value chunk at " << args[2] << "\n";
      return 1;
    }
    out << value << "\n";
    return 0;
  }
  QString message;
  if (!WriteChunkValue(*iff, args[2], args[3], message)) {
    err << message << "\n";
    return 1;
  }
  iff.reset();  // the closing fix-ups run before the file is written
  memory->SaveToFile(fileName);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  int status = 1;
  try {
    status = Run(app.arguments().mid(1), out, err);
  } catch (const std::exception& e) {
    err << "lumetra-chunkdump: " << e.what() << "\n";
  }
  err.flush();
  return FinishStandardOutput("lumetra-chunkdump", "the output", status, out);
}
