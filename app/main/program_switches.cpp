/*
 * Holds one table of the command-line switches and answers questions from it: whether a name is
 * known, whether it takes a value, and what the help prints. The lookups go through FindSwitch,
 * which expects the name without its first "-" or "/" and ignores case, while CommandLineHelp
 * walks the table itself. A new row therefore reaches both recognition and help, and also decides
 * which "/" items the parameter list treats as switches rather than paths.
 */
#include "main/program_switches.h"

#include <QStringList>

namespace {

struct TProgramSwitch {
  // A long form keeps its second dash here, since callers strip only one character: "--version" is
  // looked up as "-version".
  const char* name;  // without its "-" or "/"; "s" and "g" also take a number or "a" after them
  bool takesValue;
  const char* synopsis;  // as the help shows it
  const char* meaning;
};

// In the order a user reads them: the run, what is loaded, what is saved, the window.
constexpr TProgramSwitch kSwitches[] = {
    {"console", false, "-console",
     "run without a display, a window or a question: messages go to the standard error stream, and the exit "
     "code is 1 when something named on the command line could not be done"},
    {"d", true, "-d FILE", "open the desktop FILE (one only)"},
    {"l", true, "-l FILE",
     "load FILE: a desktop, instrument or generator settings, an object file, a recording index or a data "
     "file of the older program; may be given more than once"},
    {"s", true, "-s<N> FILE, -sa FILE",
     "apply the instrument settings FILE to oscilloscope N (0 is the first) or to all"},
    {"g", true, "-g<N> FILE, -ga FILE", "apply the generator settings FILE to generator N or to all"},
    {"SaveScp", true, "-SaveScp FILE[,key=value...]",
     "after loading, save an open instrument's data in the format of the extension (.csv, .wav, .bin, .mat, "
     ".json, with the format's options) or its settings (.kxs); Index=N picks the instrument, 1 the first"},
    {"SaveImg", true, "-SaveImg FILE[,w=W,h=H,Index=N,Scheme=NAME]",
     "save a graph as a picture: .png, .bmp, .gif, .jpg or .svg"},
    {"SaveAll", true, "-SaveAll FILE", "save the desktop"},
    {"SaveGen", true, "-SaveGen FILE[,Index=N]", "save a generator's settings"},
    {"SaveObj", true, "-SaveObj FILE[,key=value...]", "save a live object's data or the object"},
    {"Description", true, "-Description TEXT", "the description stored with the files saved"},
    {"zuderer", true, "-zuderer TEXT", "the reference stored with the files saved"},
    {"CreateRef", true, "-CreateRef SPEC", "create reference traces in the graphs"},
    {"DeleteRef", true, "-DeleteRef SPEC", "delete reference traces from the graphs"},
    {"ClearObjects", false, "-ClearObjects", "remove every object before a set handed over by a later start"},
    {"MWS", true, "-MWS PLACEMENT", "place the main window: FULL, WIDTH,HEIGHT or LEFT,TOP,WIDTH,HEIGHT"},
    {"title", true, "-title TEXT", "show TEXT in the window title"},
    {"CC", false, "-CC", "show only the program's name in the window title"},
    // Answered before the program starts; "--" as other programs take them.
    {"-help", false, "-h, --help", "print this text and exit"},
    {"-version", false, "--version", "print the version and exit"},
};

// "s" and "g" stand for themselves followed by nothing, an instrument number or "a".
bool IsNumberedForm(QStringView rest) {
  // "s", "sa" and "s12" pass with the rests "", "a" and "12"; a mixed rest such as "1a" fails.
  if (rest.isEmpty() || rest.compare(u"a", Qt::CaseInsensitive) == 0) return true;
  for (QChar c : rest)
    if (!c.isDigit()) return false;
  return true;
}

// Returns the table row, which lives as long as the program, or null for an unknown name. The rows
// "s" and "g" match by prefix, yet longer names still reach their own rows: "SaveScp" begins with
// "s", but its rest "aveScp" is neither a number nor "a", so the search goes on.
const TProgramSwitch* FindSwitch(const QString& name) {
  for (const TProgramSwitch& s : kSwitches) {
    const QLatin1String known(s.name);
    const bool numbered = known == QLatin1String("s") || known == QLatin1String("g");
    if (numbered ? name.startsWith(known, Qt::CaseInsensitive) && IsNumberedForm(QStringView(name).mid(1))
                 : name.compare(known, Qt::CaseInsensitive) == 0)
      return &s;
  }
  return nullptr;
}

}  // namespace

bool IsProgramSwitch(const QString& name) { return FindSwitch(name) != nullptr; }

bool SwitchTakesValue(const QString& name) {
  const TProgramSwitch* known = FindSwitch(name);
  // An unknown switch is taken to have a value, so callers that must tell it from a known one need
  // IsProgramSwitch as well.
  return known == nullptr || known->takesValue;
}

// Numbered forms share their row's text, so "s3" gives the same synopsis as "s"; an unknown name
// gives an empty string.
QString SwitchSynopsis(const QString& name) {
  const TProgramSwitch* known = FindSwitch(name);
  return known ? QLatin1String(known->synopsis) : QString();
}

QString CommandLineHelp() {
  constexpr int kSynopsisIndent = 2, kMeaningIndent = 6, kLineWidth = 80;
  QString help = QStringLiteral(
      "usage: lumetra [switch [value]]...\n"
      "Lumetra measures with oscilloscopes and function generators. A switch begins\n"
      "with \"-\" or \"/\" and ignores case; a later start hands its switches to the\n"
      "running program.\n\n");
  for (const TProgramSwitch& s : kSwitches) {
    help += QString(kSynopsisIndent, u' ') + QLatin1String(s.synopsis);
    // Starting with a full line makes the first word wrap at once, which ends the synopsis line
    // and indents the meaning below it.
    int column = kLineWidth;
    for (const QString& word : QString::fromLatin1(s.meaning).split(u' ')) {
      // The 1 is the space before the word. At column 70 a word of 9 letters still fits, filling
      // the line to exactly 80, while one of 10 moves to the next line. Words are not split, so
      // one longer than 74 characters would run past the width.
      if (column + 1 + word.size() > kLineWidth) {
        help += u'\n' + QString(kMeaningIndent, u' ');
        column = kMeaningIndent;
      } else {
        help += u' ';
        ++column;
      }
      help += word;
      column += int(word.size());
    }
    help += u'\n';
  }
  // The "--" has no row in the table, so its entry is written out here, with its indents of 2 and
  // 6 typed by hand; they must follow any change to the constants above.
  return help + QStringLiteral(
                    "  --\n"
                    "      end the switches: what follows is no switch, whatever it begins with\n");
}
