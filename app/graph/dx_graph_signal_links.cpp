// SPDX-License-Identifier: GPL-3.0-or-later
// What links a graph to the signal graph: the proxy sink that stands for it, the traces made
// for sources connected to that proxy, the phase-cursor settings object it registers and the
// value table of its cursors.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "graph/phase_cursors_settings.h"
#include "graph/sink_dx_graph_proxy.h"
#include "graph/sink_line.h"
#include "objectmodel/values/text_format.h"
#include "signals/object_register.h"
#include "signals/signal_interfaces.h"
#include "coregui/resources/small_controls.h"

void TDXGraph::CreateSignalLinks() {
  FPhaseCursorsSettings = ComPtr<TPhaseCursorsSettings>(NewObject<TPhaseCursorsSettings>(nullptr));
  FPhaseCursorsSettings->OnChanged = [this](TPhaseCursorsSettings*) { PhaseCursorsSettingsChanged(); };
  UpdatePhaseCursorsSettingsName();
  FSinkProxy = NewSinkDXGraphProxy();
  FSinkProxy->SetDXGraph(this);
}

void TDXGraph::FreeSignalLinks() {
  // Every holder drops the proxy when it hides; the graph's own reference goes last.
  if (const ComPtr<TSinkDXGraphProxy> proxy = std::move(FSinkProxy)) {
    proxy->SetDXGraph(nullptr);
    proxy->HideNotify();
  }
  if (const ComPtr<TPhaseCursorsSettings> settings = std::move(FPhaseCursorsSettings)) {
    settings->OnChanged = nullptr;  // others may hold the settings longer
    settings->HideNotify();
  }
}

void TDXGraph::UpdatePhaseCursorsSettingsName() {
  if (FPhaseCursorsSettings)
    FPhaseCursorsSettings->SetName(FormatText(UIString(KXID_PHASE_CURSORS), {qlonglong(FNumber) + 1}));
}

ISink* TDXGraph::SinkProxy() const { return FSinkProxy.get(); }

void TDXGraph::RegisterObjects(IObjectRegister* ARegister) {
  if (!ARegister) return;
  if (FPhaseCursorsSettings) ARegister->RegisterObject(FPhaseCursorsSettings.get());
  for (int32_t i = 0; i < LineCount(); ++i) ARegister->RegisterObject(GetLine(i));
}

void TDXGraph::SetValueCollection(IValueCollection* collection) {
  FValueCollection = ComPtr<IValueCollection>(collection);
}
