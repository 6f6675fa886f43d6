/*
 * Checks how the program's command line is read, first as a list held by TAppParamStrings and then
 * through the functions that sort that list into usable, stray, unknown and refused items. Nearly
 * all checks build a list with Params, so item 0 is the program path and the arguments start at
 * index 1. TakeOutUnusableParams changes the list it is given and returns messages, which
 * ReportIgnoredParams passes on to the string poster. RefusedArguments, HasConsoleSwitch and
 * InformationAsked take the plain argument list instead, again with the program as item 0. The
 * last two tests cover parameter sets that arrive while the program runs, which wait as long as
 * the list is in an update.
 */
#include "core/tasks/string_poster.h"
#include "main/command_line_help.h"
#include "main/param_strings.h"
#include "main/program_switches.h"
#include "main/stray_params.h"
#include "services/app_settings.h"

#include <gtest/gtest.h>

namespace {

// Puts a program path in front, so the indexes expected below are one higher than the position in
// the braces: Params({"-d"}) holds two items, with "-d" at 1.
TAppParamStrings Params(QStringList items) {
  items.prepend(QStringLiteral("/opt/lumetra/lumetra"));
  return TAppParamStrings(items);
}

TEST(ParamStrings, SwitchesAreFoundWithEitherMarkAndOnlyTakeAFollowingValue) {
  TAppParamStrings params = Params({"/D", "a.kxs", "-l", "b.kxs", "-title"});
  EXPECT_EQ(params.IndexOfSwitch("d"), 1);
  EXPECT_EQ(params.IndexOfSwitch("d", true), -1);
  EXPECT_EQ(params.IndexOfSwitch("l", false, 2), 3);
  QString value;
  // The last argument asks for the switch and its value to be removed once read. A failed read
  // removes nothing, so the count stays at 6.
  EXPECT_FALSE(params.ReadSwitchedParam("title", value, true));  // no value follows: ignored
  EXPECT_EQ(params.Count(), 6);
  ASSERT_TRUE(params.ReadSwitchedParam("L", value, true));
  EXPECT_EQ(value, "b.kxs");
  EXPECT_EQ(params.Items(), QStringList({"/opt/lumetra/lumetra", "/D", "a.kxs", "-title"}));
  QStringList values;
  // The refused call must leave the list whole, as the next call still finds "a.kxs" behind "/D".
  EXPECT_FALSE(params.ReadSwitchedParams("d", 3, values, true));
  EXPECT_TRUE(params.ReadSwitchedParams("d", 1, values, true));
  EXPECT_EQ(values, QStringList({"a.kxs"}));
  EXPECT_EQ(params.Items(), QStringList({"/opt/lumetra/lumetra", "-title"}));
}

TEST(ParamStrings, SwitchLessItemsSkipSwitchValues) {
  TAppParamStrings params = Params({"-d", "/home/a.kxs", "free.kxs", "-x", "/l", "z"});
  EXPECT_EQ(params.FindSwitch(0), 1);
  // Item 2 begins with a slash but is the value of "-d", so the search from 1 passes over both and
  // stops at "free.kxs".
  EXPECT_EQ(params.FindSwitchLess(1), 3);
  EXPECT_EQ(params.FindSwitchLess(4), -1);  // "z" is the value of "/l"
  EXPECT_EQ(params.IndexOfNoCase("FREE.KXS"), 3);
  // Both indexes mean positions before the deletion. Deleting 1 and then 2 in the shrinking list
  // would take "free.kxs" and leave "/home/a.kxs" at 1.
  params.DeleteItems({1, 2});
  EXPECT_EQ(params[1], "free.kxs");
}

TEST(ParamStrings, PathsAndNegativeNumbersAreNoSwitches) {
  struct Case {
    const char* item;
    bool isSwitch;
  };
  // A dash makes a switch even of an unknown name, but not before a number, because "-8,0,800,600"
  // has to pass as a value of "-MWS". A slash needs more than a name behind it, since "/usr" and
  // "/tmp" are paths while "/d" and "/s0" are switches.
  const Case cases[] = {
      {"-d", true},     {"/d", true},    {"/SaveAll", true}, {"/s0", true},   {"-", true},
      {"-bogus", true}, {"/usr", false}, {"/tmp", false},    {"/a/b", false}, {"/", false},
      {"-8,0", false},  {"-1", false},   {"", false},        {"desk", false}, {"/console", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Params({c.item}).FindSwitch(1) == 1, c.isSwitch) << c.item;
}

TEST(ParamStrings, SwitchesWithoutTheirValueAndItemsWithLineBreaksAreTakenOut) {
  struct Case {
    QStringList items;
    QStringList kept;
    QStringList said;  // a piece of each message, in order
  };
  // What goes depends on the switch. "-SaveAll" leaves together with its broken value, while "-CC"
  // takes no value and stays when the item after it is removed. In the second case "-SaveScp" does
  // not swallow "-SaveAll", which keeps its own value "run".
  const Case cases[] = {
      {{"-d", "desk.kxs", "-SaveScp"}, {"-d", "desk.kxs"}, {"\"-SaveScp\" takes a value (-SaveScp FILE"}},
      {{"-SaveScp", "-SaveAll", "run"}, {"-SaveAll", "run"}, {"but the switch \"-SaveAll\" follows it"}},
      {{"-MWS", "-d", "desk.kxs"}, {"-d", "desk.kxs"}, {"\"-MWS\" takes a value (-MWS PLACEMENT)"}},
      {{"-MWS", "-8,0,800,600"}, {"-MWS", "-8,0,800,600"}, {}},
      {{"-SaveAll", "a\nb.kxs", "-l", "c.kxs"}, {"-l", "c.kxs"}, {"The value \"a\\nb.kxs\" of \"-SaveAll\""}},
      {{"-CC", "x\ry", "-console"}, {"-CC", "-console"}, {"The parameter \"x\\ry\" holds a line break"}},
      {{"-l", "-d"}, {}, {"\"-l\" takes", "\"-d\" takes"}},
      // Switches that take no value, and switches that are not the program's, stay for the others.
      {{"-ClearObjects", "-CC", "-console", "-bogus"}, {"-ClearObjects", "-CC", "-console", "-bogus"}, {}},
  };
  for (const Case& c : cases) {
    TAppParamStrings params = Params(c.items);
    // The list is changed in place, so Items() below shows what is left after the call. Line
    // breaks appear escaped in the messages, which keeps each message on one line.
    const QStringList said = TakeOutUnusableParams(params);
    EXPECT_EQ(params.Items().mid(1), c.kept) << c.items.join(u' ').toStdString();
    // Asserted, not just expected, because the loop below indexes c.said by the size of said.
    ASSERT_EQ(said.size(), c.said.size()) << said.join(u'\n').toStdString();
    for (qsizetype i = 0; i < said.size(); ++i) EXPECT_TRUE(said[i].contains(c.said[i])) << said[i].toStdString();
  }
}

TEST(ParamStrings, AWindowNotesWhatItIgnoredInItsDebugLog) {
  // The note in the debug log is checked for a start with a window, so console mode left on by
  // another test would make the result meaningless.
  ASSERT_FALSE(IsConsoleMode());
  InitializeStringPoster();
  TAppParamStrings params = Params({"-MWS"});
  ReportIgnoredParams(TakeOutUnusableParams(params));
  // The lines posted wait for the consumer and reach it as it is set.
  QStringList debugLog;
  StringPoster->SetConsumer([&](const QStringList& lines) { debugLog += lines; });
  // Closed before the assertions, so that a failing one cannot leave the test with the poster
  // still open and its consumer referring to the dead debugLog.
  FinalizeStringPoster();
  ASSERT_EQ(debugLog.size(), 1);
  EXPECT_TRUE(debugLog[0].startsWith("Parameters: The switch \"-MWS\" takes a value")) << debugLog[0].toStdString();
}

TEST(ParamStrings, AStartWithAWindowRefusesUnknownSwitchesButNotThoseOfTheWindowSystem) {
  struct Case {
    QStringList arguments;
    QStringList said;
  };
  // The window system's switches pass with one or two dashes and with a value joined by "=".
  // Unlike "-d", "-platform" takes the next item as its value even if that begins with a dash, so
  // "-bogus" is not refused there.
  const Case cases[] = {
      {{"-d", "desk.kxs"}, {}},
      {{"-SaveSpc", "x.csv"}, {"\"-SaveSpc\" is not one of the program's"}},
      {{"-platform", "offscreen", "--style", "fusion", "-stylesheet=a.qss", "-reverse", "-d", "desk.kxs"}, {}},
      {{"-platform", "-bogus"}, {}},  // the value of the layer's switch
      {{"-l", "a\nb"}, {"The value \"a\\nb\" of \"-l\" holds a line break"}},
      {{"-SaveScp"}, {}},  // ignored by the window, which notes it
  };
  for (const Case& c : cases) {
    const QStringList said = RefusedArguments(QStringList{"/usr/bin/lumetra"} + c.arguments);
    ASSERT_EQ(said.size(), c.said.size()) << said.join(u'\n').toStdString();
    for (qsizetype i = 0; i < said.size(); ++i) EXPECT_TRUE(said[i].contains(c.said[i])) << said[i].toStdString();
  }
}

TEST(ParamStrings, StrayParametersAreThoseNoSwitchTakes) {
  struct Case {
    QStringList items;
    QStringList stray;
  };
  // "missing.kxo" is stray because "-console" takes no value, whereas "x.csv" belongs to
  // "-SaveObj". A path in front of the first switch is stray too.
  const Case cases[] = {
      {{"-console", "missing.kxo", "-SaveObj", "x.csv"}, {"missing.kxo"}},
      {{"-d", "/home/a.kxs", "-SaveAll", "run"}, {}},
      {{"/CC", "free.kxs", "-ClearObjects", "-l", "b.kxs", "last"}, {"free.kxs", "last"}},
      {{"/home/a.kxs", "-title", "-d"}, {"/home/a.kxs"}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(StrayParams(Params(c.items)), c.stray) << c.items.join(u' ').toStdString();
}

TEST(ParamStrings, UnknownSwitchesAreThoseNoPartOfTheProgramTakes) {
  struct Case {
    QStringList items;
    QStringList unknown;
  };
  // The numbered switches accept digits, nothing or "a" after the letter, in either case: "-g12",
  // "-s" and "-SA" are known, "-g1a" and "-sx" are not. "--help" is known with two dashes only, so
  // "-help" is reported.
  const Case cases[] = {
      {{"-console", "-d", "desk.kxs", "-SaveSpc", "x.csv"}, {"-SaveSpc"}},
      {{"/s0", "a.kxs", "-SA", "b.kxs", "-g12", "c.kxs", "-s", "d.kxs", "-ga", "e.kxs"}, {}},
      {{"-sx", "a.kxs", "-g1a", "b.kxs"}, {"-sx", "-g1a"}},
      {{"-CC", "-title", "Bench", "-MWS", "FULL", "-ClearObjects", "-Description", "d", "-zuderer", "z"}, {}},
      {{"-SaveAll", "run", "-saveimg", "g.png", "/SaveGen", "g.kxs", "-CreateRef", "1", "-DeleteRef", "2"}, {}},
      // A switch takes no switch as its value: the mistyped one after "-d" is still named.
      {{"-d", "-Sav", "x.csv"}, {"-Sav"}},
      // "-console" and "-CC" take no value, so what follows them is read as a switch.
      {{"-console", "-help", "-CC", "-x"}, {"-help", "-x"}},
      {{"--help", "--version", "/home/a.kxs"}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnknownSwitches(Params(c.items)), c.unknown) << c.items.join(u' ').toStdString();
}

TEST(ParamStrings, TheHelpNamesEverySwitchThatTheProgramTakes) {
  const QString help = CommandLineHelp();
  // These texts are written out by hand, so a switch added to the program is checked here only
  // once it is added to this list as well.
  for (const char* shown : {"-console",
                            "-d FILE",
                            "-l FILE",
                            "-s<N> FILE, -sa FILE",
                            "-g<N> FILE, -ga FILE",
                            "-SaveScp",
                            "-SaveImg",
                            "-SaveAll",
                            "-SaveGen",
                            "-SaveObj",
                            "-Description",
                            "-zuderer",
                            "-CreateRef",
                            "-DeleteRef",
                            "-ClearObjects",
                            "-MWS",
                            "-title",
                            "-CC",
                            "-h, --help",
                            "--version"})
    EXPECT_TRUE(help.contains(QLatin1String(shown))) << shown;
  // Keeps the help readable in a terminal 80 columns wide.
  for (const QString& line : help.split(u'\n')) EXPECT_LE(line.size(), 80) << line.toStdString();
}

TEST(ParamStrings, ConsoleSwitchCountsOnlyWithDashAmongTheProgramsOwnArguments) {
  // The name is matched without regard to case, but the slash form is left out, although
  // FindSwitch does count "/console" as a switch.
  EXPECT_TRUE(HasConsoleSwitch({"lumetra", "-CONSOLE"}));
  EXPECT_FALSE(HasConsoleSwitch({"lumetra", "/console"}));
  EXPECT_FALSE(HasConsoleSwitch({"-console"}));  // item 0 is the program
  EXPECT_FALSE(HasConsoleSwitch({"lumetra", "--", "-console"}));
}

// "--" ends the switches: it takes no value, and what follows it is an operand whatever it begins
// with (the program takes none, so each is stray).
TEST(ParamStrings, ADoubleDashEndsTheSwitches) {
  struct Case {
    QStringList items;
    QStringList stray, unknown;
    QStringList keptAfterTakingOut;
  };
  // Only the first "--" is the mark; a second one is an operand and therefore stray. "-bogus" is
  // unknown before the mark and stray after it, as the last case shows with both.
  const Case cases[] = {
      {{"--"}, {}, {}, {"--"}},
      {{"-d", "desk.kxs", "--", "-l", "x.kxs"}, {"-l", "x.kxs"}, {}, {"-d", "desk.kxs", "--", "-l", "x.kxs"}},
      {{"--", "--", "/SaveAll", "-bogus"}, {"--", "/SaveAll", "-bogus"}, {}, {"--", "--", "/SaveAll", "-bogus"}},
      // A switch just before "--" has no value.
      {{"-SaveScp", "--", "a.csv"}, {"a.csv"}, {}, {"--", "a.csv"}},
      {{"-bogus", "--", "-bogus"}, {"-bogus"}, {"-bogus"}, {"-bogus", "--", "-bogus"}},
  };
  for (const Case& c : cases) {
    const std::string shown = c.items.join(u' ').toStdString();
    TAppParamStrings params = Params(c.items);
    EXPECT_EQ(StrayParams(params), c.stray) << shown;
    EXPECT_EQ(UnknownSwitches(params), c.unknown) << shown;
    // Comes after the two checks above because it alters the list they read.
    TakeOutUnusableParams(params);
    EXPECT_EQ(params.Items().mid(1), c.keptAfterTakingOut) << shown;
  }
  TAppParamStrings params = Params({"-title", "--", "-l", "x.kxs"});
  QString value;
  EXPECT_FALSE(params.ReadSwitchedParam("title", value, false));
  EXPECT_FALSE(params.ReadSwitchedParam("l", value, false));
  // The items are the path, "-title", "--", "-l" and "x.kxs". The search passes over the switch
  // and the mark itself and returns "-l" at 3, which is now an operand.
  EXPECT_EQ(params.FindSwitchLess(1), 3);
  EXPECT_TRUE(InformationAsked({"lumetra", "--", "--help"}).isEmpty());
  EXPECT_FALSE(InformationAsked({"lumetra", "--version", "--"}).isEmpty());
  EXPECT_EQ(RefusedArguments({"lumetra", "--", "-bogus", "-platform"}), QStringList());
}

TEST(AppParamStrings, AReceivedSetReplacesTheParametersBehindTheProgramPath) {
  TAppParamStrings params = Params({"-old"});
  int notified = 0;
  params.OnNewParams = [&] { ++notified; };
  // The text is split at its line breaks into items that replace "-old", while item 0 stays. A
  // closing line break, as in the second call, must not add an empty item.
  params.ReceiveParams("-l\r\nb.kxs");  // no trailing line break
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(params.Items(), QStringList({"/opt/lumetra/lumetra", "-l", "b.kxs"}));
  params.ReceiveParams("-l\r\nb.kxs\r\n");
  EXPECT_EQ(params.Items(), QStringList({"/opt/lumetra/lumetra", "-l", "b.kxs"}));
}

TEST(AppParamStrings, SetsArrivingWhileBusyAreHandledOneAtATimeInArrivalOrder) {
  TAppParamStrings params = Params({});
  QList<QStringList> handled;
  // As the main window does: each notification keeps the list busy until its handling ends.
  int pending = 0;
  params.OnNewParams = [&] {
    // This lock holds the next set back: without it, nothing would keep the list busy while the
    // set just announced is being handled.
    params.BeginUpdate();
    ++pending;
  };
  params.BeginUpdate();  // the start-up
  params.ReceiveParams("-l\r\nfirst");
  params.ReceiveParams("-l\r\nsecond");
  EXPECT_EQ(params.BufferedSetCount(), 2);
  EXPECT_EQ(params.Count(), 1);
  // Ends the start-up lock, which releases the first set. Its notification locks the list again,
  // so "second" stays in the buffer and pending is 1, not 2.
  params.EndUpdate();
  ASSERT_EQ(pending, 1);
  handled << params.Items().mid(1);
  params.ReceiveParams("-l\r\nthird");  // still busy with the first
  EXPECT_EQ(params.BufferedSetCount(), 2);
  while (pending > 0) {
    --pending;
    params.EndUpdate();
    // The EndUpdate after "third" releases nothing, so pending stays 0. Without this condition
    // "third" would be recorded twice.
    if (pending > 0) handled << params.Items().mid(1);
  }
  EXPECT_EQ(handled, QList<QStringList>({{"-l", "first"}, {"-l", "second"}, {"-l", "third"}}));
  EXPECT_EQ(params.BufferedSetCount(), 0);
  EXPECT_FALSE(params.InUpdate());
}

}  // namespace
