// SPDX-License-Identifier: GPL-3.0-or-later
// The lines from dragged outputs to the mouse: which line ends where, and the lanes that keep
// lines of neighbouring outputs apart.

#include "scheme/scheme_objects.h"

namespace {

int32_t DragLeadLevel(const TBusBar* bar) { return bar->PinOut()->Shape()->Level(); }

bool FeedsNothingShown(const TDragLead& lead) { return lead.BusBar->LeadsCount() == 0; }

}  // namespace

std::vector<TDragLead> TSchemeShapes::OutputDragLeads(QPoint end,
                                                      std::vector<std::unique_ptr<TBusBar>>& temporary) const {
  const TSchemeMetrics& m = Metrics;
  std::vector<TBusBar*> bars;
  for (TSchemeObject* object : DragSelection) {
    TBusBar* bar = nullptr;
    if (auto* pin = dynamic_cast<TPinOut*>(object)) {
      bar = pin->BusBar();
      if (!bar) {
        temporary.push_back(std::make_unique<TBusBar>(pin));
        bar = temporary.back().get();
        bar->SetPlace(pin->X() + m.DragLaneOffset, 0, false);
      }
    } else if (auto* own = dynamic_cast<TBusBar*>(object)) {
      bar = own;
    } else if (auto* input = dynamic_cast<TPinIn*>(object)) {
      bar = input->Lead() ? input->Lead()->BusBar() : nullptr;
    } else if (auto* lead = dynamic_cast<TLead*>(object)) {
      bar = lead->BusBar();
    }
    if (bar) bars.push_back(bar);
  }

  // Each pass takes, while any bar passes its filter, the best one; every line ends a little
  // below the one before.
  std::vector<TDragLead> leads;
  const auto pass = [&bars, &leads, &end, &m](const auto& eligible, const auto& better) {
    for (;;) {
      auto best = bars.end();
      for (auto bar = bars.begin(); bar != bars.end(); ++bar)
        if (eligible(*bar) && (best == bars.end() || better(*bar, *best))) best = bar;
      if (best == bars.end()) return;
      leads.push_back({*best, end, 0});
      end.ry() += m.DragPinInVerticalMargin;
      bars.erase(best);
    }
  };
  const auto lowestLevelThenLowest = [](const TBusBar* a, const TBusBar* b) {
    if (DragLeadLevel(a) != DragLeadLevel(b)) return DragLeadLevel(a) < DragLeadLevel(b);
    return a->YTop() > b->YTop();
  };
  // Bars left of the mouse first, the right-most column and the highest bar first.
  pass([&end](const TBusBar* bar) { return bar->X() < end.x(); },
       [](const TBusBar* a, const TBusBar* b) {
         if (DragLeadLevel(a) != DragLeadLevel(b)) return DragLeadLevel(a) > DragLeadLevel(b);
         return a->YTop() < b->YTop();
       });
  pass([&end](const TBusBar* bar) { return bar->X() >= end.x() && bar->YTop() < end.y(); }, lowestLevelThenLowest);
  pass([](const TBusBar*) { return true; }, lowestLevelThenLowest);

  // An output that feeds nothing turns down beside its pin; of two such lines going the same
  // way, the one whose turn would be crossed moves a lane outwards.
  for (size_t i = 0; i < leads.size(); ++i) {
    if (!FeedsNothingShown(leads[i])) continue;
    const TPinOut* pin = leads[i].BusBar->PinOut();
    const bool left = pin->X() < leads[i].PinInPos.x(), above = pin->Y() < leads[i].PinInPos.y();
    for (size_t j = 0; j < leads.size(); ++j) {
      if (j == i || !FeedsNothingShown(leads[j]) || (j < i) != (left == above)) continue;
      const TPinOut* other = leads[j].BusBar->PinOut();
      if ((other->X() < leads[j].PinInPos.x()) != left || (other->Y() < leads[j].PinInPos.y()) != above) continue;
      if (left && above && other->Shape()->Level() != pin->Shape()->Level()) continue;
      leads[j].BusBarXOffset += m.LaneWidth;
    }
  }
  // Lines leaving bars at one x step apart.
  for (size_t i = 0; i < leads.size(); ++i) {
    if (FeedsNothingShown(leads[i])) continue;
    for (size_t j = i + 1; j < leads.size(); ++j)
      if (!FeedsNothingShown(leads[j]) && leads[j].BusBar->X() == leads[i].BusBar->X())
        leads[i].BusBarXOffset += m.BusBarOverlapOffset;
  }
  return leads;
}
