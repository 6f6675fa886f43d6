#include "scheme/sink_auto_disk.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dialog_presenter.h"
#include "instruments/channel_change_flags.h"
#include "instruments/demo_hw.h"
#include "scheme/auto_disk.h"
#include "scheme/disk_form.h"
#include "signals/settings/settings_objects.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <optional>

namespace {
// Answers the file prompt with a name, or cancels it without one.
class TAutoDiskPromptAnswer : public TDialogPresenter {
 public:
  explicit TAutoDiskPromptAnswer(std::optional<QString> answer) : FAnswer(std::move(answer)) {}
  int32_t ShowMessage(TMessageRequest& request) override { return DefaultMessageResult(request.Buttons); }
  bool ExecuteDialog(QDialog& dialog) override {
    ++prompts;
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (!FAnswer || !files) return false;
    files->selectFile(*FAnswer);
    return true;
  }
  int prompts = 0;

 private:
  std::optional<QString> FAnswer;
};

struct TAutoDiskScope {
  ComPtr<TDemoHW> hw{NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2"))};
  ComPtr<ISource> Channel(int index) { return QueryAs<ISource>(hw->GetChannel(index)); }
  void NewMeasurement() { dynamic_cast<TCustomSettings*>(hw->GetInstrumentSettings().get())->Changed(kNewDataBit); }
  ~TAutoDiskScope() { hw->HideNotify(); }
};

// A series that stands at a chosen file number.
class TAutoDiskAt : public TAutoDisk {
 public:
  TAutoDiskAt(const QString& name, uint32_t counter) : TAutoDisk(name) { FCounter = counter; }
};

void ProcessPendingEnds() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

// The file extension is a text of the table.
class SinkAutoDisk : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitializeKXStrings();
  }
};

TEST_F(SinkAutoDisk, SavesEveryMeasurementUntilStoppedAndRefusesASecondChannel) {
  TAutoDiskScope scope;
  ComPtr<TSinkAutoDisk> sink = MakeForThisTest<TSinkAutoDisk>(nullptr);
  ASSERT_TRUE(sink->SetBaseFileNameCheck(Path("work/run"), false));
  ASSERT_EQ(sink->ConnectSource(scope.Channel(0).get()), connect_result::Done);
  ASSERT_TRUE(sink->IsSaving());
  EXPECT_FALSE(sink->Compatible(scope.Channel(1).get()));
  EXPECT_EQ(sink->ConnectSource(scope.Channel(1).get()), 1u);
  EXPECT_EQ(sink->GetSourceCount(), 1);
  EXPECT_EQ(sink->GetSourcesName(0, TNameFlags(0)), "( " + scope.hw->GetName(0, TNameFlags(0)) + " )");

  TDiskForm* form = sink->DiskForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle(), sink->AutoDisk()->Caption());
  scope.NewMeasurement();
  scope.NewMeasurement();
  EXPECT_TRUE(QFileInfo::exists(Path("work/run000000.kxs")));
  EXPECT_TRUE(QFileInfo::exists(Path("work/run000001.kxs")));
  EXPECT_TRUE(form->Label1->text().contains("run000001.kxs")) << form->Label1->text().toStdString();
  EXPECT_EQ(form->ProgressBar1->value(), 0);

  form->btStop->click();
  EXPECT_FALSE(sink->IsSaving());
  EXPECT_EQ(sink->GetSourceCount(), 0) << "the sink leaves the graph";
  EXPECT_TRUE(sink->BaseFileName().isEmpty());
  scope.NewMeasurement();
  EXPECT_FALSE(QFileInfo::exists(Path("work/run000002.kxs")));
  ProcessPendingEnds();
}

TEST_F(SinkAutoDisk, TheFilePromptNamesTheSeriesOrCancelsTheConnection) {
  TAutoDiskScope scope;
  {
    auto cancel = std::make_shared<TAutoDiskPromptAnswer>(std::nullopt);
    SetDialogPresenter(cancel);
    ComPtr<TSinkAutoDisk> sink = MakeForThisTest<TSinkAutoDisk>(nullptr);
    EXPECT_EQ(sink->ConnectSource(scope.Channel(0).get()), 1u);
    EXPECT_EQ(cancel->prompts, 1) << "an empty base name always asks";
    EXPECT_EQ(sink->GetSourceCount(), 0);
    EXPECT_FALSE(sink->IsSaving());
  }
  auto choose = std::make_shared<TAutoDiskPromptAnswer>(Path("work/chosen.kxs"));
  SetDialogPresenter(choose);
  ComPtr<TSinkAutoDisk> sink = MakeForThisTest<TSinkAutoDisk>(nullptr);
  EXPECT_EQ(sink->ConnectSource(scope.Channel(0).get()), connect_result::Done);
  SetDialogPresenter(nullptr);
  EXPECT_EQ(sink->BaseFileName(), Path("work/chosen"));
  scope.NewMeasurement();
  EXPECT_TRUE(QFileInfo::exists(Path("work/chosen000000.kxs")));
  sink->HideNotify();
  ProcessPendingEnds();
}

TEST_F(SinkAutoDisk, AFailedFileEndsTheSavingAndTheSinkLeaves) {
  TAutoDiskScope scope;
  ComPtr<TSinkAutoDisk> sink = MakeForThisTest<TSinkAutoDisk>(nullptr);
  ASSERT_TRUE(sink->SetBaseFileNameCheck(Path("work/fail"), false));
  ASSERT_EQ(sink->ConnectSource(scope.Channel(0).get()), connect_result::Done);
  QDir().mkpath(Path("work/fail000000.kxs/blocker"));
  QStringList shown;
  SetMessagePresenter([&](TMessageKind, const QString& text) { shown << text; });
  scope.NewMeasurement();
  SetMessagePresenter(nullptr);
  ASSERT_EQ(shown.size(), 1);
  ProcessPendingEnds();
  EXPECT_FALSE(sink->IsSaving());
  EXPECT_FALSE(sink->DiskForm());
  EXPECT_EQ(sink->GetSourceCount(), 0);
}

TEST_F(SinkAutoDisk, TheProgressRunsFromTheFirstToTheLastFileOfTheSeries) {
  struct Case {
    uint32_t counter;
    int progress;
  };
  for (const Case& c : {Case{0, 0}, Case{500000, 50}, Case{999999, 100}}) {
    TAutoDiskAt disk(Path("work/p.kxs"), c.counter);
    auto* form = new TDiskForm(&disk, nullptr);
    disk.WriteNextFile([](TStream& s) { s.WriteBuffer("x", 1); });
    EXPECT_EQ(form->ProgressBar1->value(), c.progress) << c.counter;
    delete form;
  }
}

TEST_F(SinkAutoDisk, OptionsAndBaseNameAreStoredAndBadValuesRepaired) {
  ComPtr<TSinkAutoDisk> sink = MakeForThisTest<TSinkAutoDisk>(nullptr);
  sink->SetFileNameOptions(0);
  EXPECT_EQ(sink->FileNameOptions(), FileNameOptionBit(fnoNumber)) << "an empty set numbers the files";
  sink->SetFileNameOptions(FileNameOptionBit(fnoDateTime));
  ASSERT_TRUE(sink->SetBaseFileNameCheck(Path("work/keep"), false));
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  sink->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  EXPECT_EQ(h.ReadLongInt("AUDI", -1), int32_t(FileNameOptionBit(fnoDateTime)));
  ComPtr<TSinkAutoDisk> copy = MakeForThisTest<TSinkAutoDisk>(nullptr);
  copy->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(copy->FileNameOptions(), FileNameOptionBit(fnoDateTime));
  EXPECT_EQ(copy->BaseFileName(), Path("work/keep"));
  EXPECT_FALSE(copy->IsSaving()) << "a loaded sink does not start saving";

  h.WriteLongInt("AUDI", int32_t(0xFFFFFFFC));
  h.WriteWS("FINA", "missing/folder/name.kxs");
  ComPtr<TSinkAutoDisk> repaired = MakeForThisTest<TSinkAutoDisk>(nullptr);
  repaired->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(repaired->FileNameOptions(), FileNameOptionBit(fnoNumber));
  EXPECT_EQ(repaired->BaseFileName(), "missing/folder/name");
}
