/*
 * Checks which colour a source reports, given its own colour and the lines it feeds. A line's
 * colour comes from a lookup installed by the fixture, which knows TColourLine and has no answer
 * for other sinks. An automatically created log block is looked through to the lines at its first
 * output; one the user made is not. The source's own colour comes first, then the one the lines
 * agree on; -4 stands for lines that differ and -1 for no colour.
 */
#include "signals/custom_mimo.h"
#include "signals/custom_sink.h"
#include "signals/custom_source.h"
#include "signals/line_color.h"
#include "signals/signal_interfaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TColourSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0C6E5B7A-41D2-4F0E-9B3A-6A2E51C4D701}");
  static constexpr const char* kClassName = "TColourSource";
  explicit TColourSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TColourSource>(); }
};

// Stands for a trace of a graph: the installed lookup tells its colour.
class TColourLine : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0C6E5B7A-41D2-4F0E-9B3A-6A2E51C4D702}");
  static constexpr const char* kClassName = "TColourLine";
  explicit TColourLine(IInterface* controller) : TCustomSink(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TColourLine>(); }
  // A plain field: setting it notifies nobody, so a test that changes it on a connected line must
  // call LineChanged.
  TColor color = -1;
};

class TColourLog : public TCustomMIMO, public virtual ILog {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{0C6E5B7A-41D2-4F0E-9B3A-6A2E51C4D703}");
  static constexpr const char* kClassName = "TColourLog";
  // The lines need an output to connect to; this one is GetOutput(0) in the tests.
  explicit TColourLog(IInterface* controller) : TCustomMIMO(controller) { AddOutput(0x100); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TColourLog>(); }

 protected:
  // Answers a query for ILog, which the base class does not list for this block, and leaves other
  // interfaces to the base.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILog::IID) return Provide<ILog>(this, obj);
    return TCustomMIMO::GetOwnInterface(iid, obj);
  }
};

class SourceColour : public ::testing::Test {
 protected:
  SourceColour() {
    // The lookup is shared by the process, so the destructor takes it out again for the tests that
    // follow.
    SetLineColorLookup([](ISink* sink) -> std::optional<TColor> {
      if (auto* line = dynamic_cast<TColourLine*>(sink)) return line->color;
      return std::nullopt;
    });
  }
  // Connections hold both ends: cut them so that every object goes.
  ~SourceColour() override {
    source->DisconnectSinks();
    for (const ComPtr<TColourLog>& log : logs) log->DisconnectSinks();
    SetLineColorLookup({});
  }

  static ComPtr<TColourLine> Line(TColor color) {
    ComPtr<TColourLine> line(NewObject<TColourLine>(nullptr));
    line->color = color;
    return line;
  }
  ComPtr<TColourLog> Log(bool autoCreated) {
    ComPtr<TColourLog> log(NewObject<TColourLog>(nullptr));
    log->SetAutoCreated(autoCreated);
    // Remembered so that the destructor can cut the lines from the block's outputs.
    logs.push_back(log);
    return log;
  }
  ComPtr<TColourSource> source{NewObject<TColourSource>(nullptr)};
  std::vector<ComPtr<TColourLog>> logs;
};

}  // namespace

TEST_F(SourceColour, ALineFedDirectlyGivesItsColour) {
  auto line = Line(9);
  line->ConnectSource(source.get());
  EXPECT_EQ(source->GetCurrentColor(), 9);
  source->SetColor(3);  // an own colour wins
  EXPECT_EQ(source->GetCurrentColor(), 3);
}

TEST_F(SourceColour, AnAutomaticLogBlockGivesTheColoursOfTheLinesOfItsFirstOutput) {
  auto log = Log(true);
  log->ConnectSource(source.get());
  auto red = Line(5), green = Line(7), other = Line(5);
  // The source follows the lines of the block's output as they come, go and change.
  red->ConnectSource(log->GetOutput(0).get());
  EXPECT_EQ(source->GetCurrentColor(), 5);
  other->ConnectSource(source.get());  // the same colour fed directly
  EXPECT_EQ(source->GetCurrentColor(), 5);
  // The lines now give 5 and 7, which do not agree. Once green leaves, only 5 remains.
  green->ConnectSource(log->GetOutput(0).get());
  EXPECT_EQ(source->GetCurrentColor(), -4);
  green->DisconnectSource(log->GetOutput(0).get());
  EXPECT_EQ(source->GetCurrentColor(), 5);
  red->color = 6;
  // Both lines have to change: with 5 left on one of them the source would report -4.
  other->color = 6;
  log->GetOutput(0)->LineChanged();  // as the line tells its own source
  EXPECT_EQ(source->GetCurrentColor(), 6);
}

TEST_F(SourceColour, ALogBlockTheUserMadeIsAnOrdinarySink) {
  auto log = Log(false);
  log->ConnectSource(source.get());
  auto red = Line(5);
  red->ConnectSource(log->GetOutput(0).get());
  // Makes the source look again, so that -1 is a fresh answer and not one left from before red was
  // connected.
  source->LineChanged();
  EXPECT_EQ(source->GetCurrentColor(), -1);
}
