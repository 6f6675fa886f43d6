/*
 * Keeps one block, its edit rows and the source list in step. FormCreate looks for a live block
 * that already fits the instrument, SourceChanged creates, moves or detaches the block when the
 * user picks an entry, and IOHiding reacts when the block goes away by itself. All binding goes
 * through SetIO, which replaces the rows and moves the watching reference along with FIO. FIO is a
 * plain pointer, so code that may cause the block's release first takes its own counted reference.
 */
#include "processing/dialogs/pulse_tool_dialog.h"

#include "processing/dialogs/channel_sources.h"

#include "ui/editrows/edit_row_frame.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/tool_graph.h"
#include "signals/active_signals.h"
#include "signals/custom_mimo.h"
#include "signals/settings/instrument_interfaces.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

IToolGraph* TPulseToolDialog::Graph() const { return MainToolGraph(); }

TPulseToolDialog::TPulseToolDialog(IInstrument* instrument, QWidget* owner)
    : TOwnDialog(owner),
      FInstrument(instrument),
      FInstrumentRef(new TObjectRef(instrument), FreeReference),
      FIORef(new TObjectRef(), FreeReference) {
  // The counted pointer is dropped as soon as the instrument announces that it is going, so
  // nothing that runs during close() can use it.
  FInstrumentRef->OnObjectHiding = [this](TObjectRef*) {
    FInstrument = nullptr;
    close();
  };
  FIORef->OnObjectHiding = [this](TObjectRef*) { IOHiding(); };
  setMinimumSize(600, 330);
  pnlSource = new QWidget(Content());
  auto* source = new QHBoxLayout(pnlSource);
  lblSource = new QLabel(pnlSource);
  cbSource = new QComboBox(pnlSource);
  source->addWidget(lblSource);
  source->addWidget(cbSource, 1);
  auto* middle = new QHBoxLayout;
  pnlProperties = new QWidget(Content());
  FPropertiesLayout = new QVBoxLayout(pnlProperties);
  FPropertiesLayout->setAlignment(Qt::AlignTop);
  pnlRight = new QWidget(Content());
  pnlRight->setAutoFillBackground(true);
  pnlRight->setStyleSheet(QStringLiteral("background: white"));
  middle->addWidget(pnlProperties, 1);
  middle->addWidget(pnlRight);
  ContentLayout()->addWidget(pnlSource);
  ContentLayout()->addLayout(middle, 1);
}

TPulseToolDialog::~TPulseToolDialog() {
  // Both handlers capture this, so they are unhooked before the members they use are destroyed.
  FInstrumentRef->OnObjectHiding = nullptr;
  FIORef->OnObjectHiding = nullptr;
}

void TPulseToolDialog::FormCreate(const QUuid& blockClass, uint32_t caption, int32_t helpContext,
                                  uint32_t sourceCaption) {
  SetHelpContext(helpContext);
  const int32_t channels = FInstrument ? int32_t(FInstrument->GetChannelCount()) : 0;
  // Walks the live objects of the class until a block is bound; the inner break leaves only the
  // channel loop, and the test of FIO then ends this one. A block without sources is taken at
  // once, otherwise its first source must belong to a channel of this instrument.
  for (int32_t i = ActiveSignals().IndexOf(blockClass, 0); i >= 0 && !FIO;
       i = ActiveSignals().IndexOf(blockClass, i + 1)) {
    TCustomMIMO* block = BlockOf(ActiveSignals().GetSignal(i).get());
    if (!block) continue;
    if (block->GetSourceCount() == 0) {
      SetIO(block);
      break;
    }
    for (int32_t c = 0; c < channels; ++c)
      if (IsChannelSource(block->GetSource(0).get(), FInstrument->GetChannel(c).get())) {
        SetIO(block);
        break;
      }
  }
  lblSource->setText(UIString(sourceCaption));
  cbSource->addItem(UIString(KXID_NONE));
  for (int32_t c = 0; c < channels; ++c) cbSource->addItem(UIString(KXID_CH) + QString::number(c + 1));
  cbSource->setCurrentIndex(0);
  // Entry 0 means no source, so channel c sits at entry c + 1.
  if (FIO)
    for (int32_t c = 0; c < channels; ++c)
      if (IsChannelSource(FIO->GetSource(0).get(), FInstrument->GetChannel(c).get())) cbSource->setCurrentIndex(c + 1);
  // The activated signal reports only choices made by the user, so presetting the index in code
  // does not connect or detach anything.
  connect(cbSource, &QComboBox::activated, this, &TPulseToolDialog::SourceChanged);
  setWindowTitle(UIString(caption));
}

void TPulseToolDialog::ClearRows() {
  // The rows of a block that goes away must not outlive it.
  for (TCustomEditRowFrame* row : FRows) delete row;
  FRows.clear();
  FNamedRows = 0;
}

// The old rows go first, while their block is still bound. FIO must be set before BuildRows, which
// reads it through IO().
void TPulseToolDialog::SetIO(TCustomMIMO* block) {
  ClearRows();
  FIO = block;
  FIORef->SetIFace(block ? static_cast<ISignal*>(block) : nullptr);
  if (block) BuildRows();
  UpdateDescription();
}

void TPulseToolDialog::AddRow(TCustomEditRowFrame* row, bool named) {
  // The counter advances for named rows only, so an unnamed row leaves no gap in the numbering.
  if (named) row->setObjectName(QStringLiteral("__frame_") + QString::number(FNamedRows++));
  FRows.append(row);
  FPropertiesLayout->addWidget(row);
}

void TPulseToolDialog::LayoutRows() {
  int width = 0;
  // Two passes, because the widest caption is known only after all rows were asked: needs of 80,
  // 120 and 95 give every row 120.
  for (TCustomEditRowFrame* row : FRows) width = std::max(width, row->GetLeftWidthNeeded());
  for (TCustomEditRowFrame* row : FRows) row->SetLeftWidth(width);
  pnlProperties->setMinimumHeight(FPropertiesLayout->sizeHint().height());
  adjustSize();
}

void TPulseToolDialog::SourceChanged(int index) {
  if (index < 0) return;
  if (index == 0) {
    NoSourceChosen();
    if (FIO) {
      // Held until the call returns: a block that deletes itself on this must not be freed inside it.
      const ComPtr<TCustomMIMO> block(FIO);
      // With the reference emptied first, the block's disappearance does not reach IOHiding.
      FIORef->SetIFace(nullptr);  // nor close the dialog
      SetIO(nullptr);
      block->DisconnectSources();
    }
    return;
  }
  if (!FInstrument) return;
  const ComPtr<IChannel> channel = FInstrument->GetChannel(index - 1);
  if (!channel) return;
  if (!FIO) {
    const ComPtr<TCustomMIMO> block = NewBlock();
    // Marks the block so that the automatic branch below also applies to it and turns on its
    // deletion when it loses its sources.
    block->SetAutoCreated(true);
    ActiveSignals().Add(block.get());
    if (IToolGraph* graph = Graph()) graph->Add(block->GetOutput(0).get(), alRight);
    BlockCreated(block.get());
    raise();
    SetIO(block.get());
  }
  const ComPtr<TCustomMIMO> block(FIO);
  const bool automatic = block->GetAutoCreated();
  // Moving the block to another channel must not delete it on the way.
  if (automatic) block->SetDeleteOnNoSources(false);
  block->DisconnectSources();
  block->ConnectSource(FindRecordingSource(channel.get()).get());
  if (automatic) block->SetDeleteOnNoSources(true);
  ChannelConnected();
}

void TPulseToolDialog::IOHiding() {
  if (FIO) {
    const ComPtr<TCustomMIMO> block(FIO);
    // Cleared before the sources are disconnected, so a nested call finds no block and does not
    // repeat this work.
    FIO = nullptr;
    ClearRows();
    block->DisconnectSources();
  }
  UpdateDescription();
  close();
}
