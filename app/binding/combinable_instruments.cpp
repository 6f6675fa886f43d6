/*
 * Sorts instruments into groups that can work as one. FindCombinableInstruments splits its list
 * into demos, instruments with a coupling board and the rest, and asks the library for its own
 * groups. Cabling between boards is found by experiment: one board drives its detect lines, and
 * the boards that notice join its group and drive theirs in turn.
 */
#include "binding/combinable_instruments.h"

#include "binding/i2c_coupler.h"
#include "binding/libkorvex_combinable_groups.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/demo_interfaces.h"
#include "signals/devices/device_list.h"
#include "signals/i2c_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <QtGlobal>

#include <memory>

namespace {

// The coupler belongs to the probe, so dropping a probe also releases the lines its board drives.
struct TProbe {
  ComPtr<IInterface> instrument;
  std::unique_ptr<TI2CCoupler> coupler;
};

bool HasBoard(IInterface* instrument) {
  const ComPtr<II2CHost> host = QueryAs<II2CHost>(instrument);
  return host && TI2CCoupler::Present(host.get());
}

bool SeesDevice(TI2CCoupler* coupler) { return coupler->DeviceDetect(0) || coupler->DeviceDetect(1); }

// Both ports are driven because it is not known yet which of them carries the cable.
void DriveBothLines(TI2CCoupler* coupler) {
  for (int32_t port = 0; port < 2; ++port) {
    coupler->SetDeviceDetectIsOutput(port, true);
    coupler->SetDeviceDetect(port, true);
  }
}

// Takes the candidates with boards out of candidates, in reverse list order.
std::vector<TProbe> ProbeBoards(TInstrumentList& candidates) {
  std::vector<TProbe> probes;
  for (size_t i = candidates.size(); i-- > 0;) {
    try {
      if (!HasBoard(candidates[i].get())) continue;
      auto coupler = std::make_unique<TI2CCoupler>(QueryAs<II2CHost>(candidates[i].get()).get());
      probes.push_back({candidates[i], std::move(coupler)});
      // Erasing is possible while looping because the loop runs from the end. What remains in
      // candidates later forms the loose group.
      candidates.erase(candidates.begin() + ptrdiff_t(i));
    } catch (const std::exception& e) {
      // Treated as an instrument without a board.
      qInfo("No coupling board: %s", e.what());
    }
  }
  return probes;
}

// Groups the probed boards by cable: each group grows from one driving board by every board
// that sees a driven line. Boards that see a device before anything drives belong nowhere.
std::vector<TInstrumentList> FormBoardGroups(std::vector<TProbe> probes) {
  for (size_t i = probes.size(); i-- > 0;)
    if (SeesDevice(probes[i].coupler.get())) probes.erase(probes.begin() + ptrdiff_t(i));
  std::vector<TInstrumentList> groups;
  while (probes.size() > 1) {
    std::vector<TProbe> group;
    group.push_back(std::move(probes.back()));
    probes.pop_back();
    DriveBothLines(group.back().coupler.get());
    // Passes repeat until one adds nothing, since a board passed over earlier may be cabled to one
    // added later. With A, B and C in a chain and D alone, A drives, B sees it and drives, then C
    // sees B; D sees nothing and stays out.
    for (bool added = true; added;) {
      added = false;
      for (size_t i = probes.size(); i-- > 0;) {
        if (!SeesDevice(probes[i].coupler.get())) continue;
        group.push_back(std::move(probes[i]));
        probes.erase(probes.begin() + ptrdiff_t(i));
        DriveBothLines(group.back().coupler.get());
        added = true;
      }
    }
    if (group.size() < 2) continue;  // its couplers go with it, leaving the boards idle
    TInstrumentList instruments;
    for (const TProbe& probe : group) instruments.push_back(probe.instrument);
    groups.push_back(std::move(instruments));
  }
  return groups;
}

}  // namespace

// The order of the tests decides: a demo instrument is never probed for a board, and a library
// device that carries a board counts as ctI2CCoupler.
TCombiType GetCombiType(IInterface* AInstrument) {
  if (QueryAs<IDemoInstrument>(AInstrument)) return ctDemo;
  if (HasBoard(AInstrument)) return ctI2CCoupler;
  if (QueryAs<ILibKorvexDevice>(AInstrument)) return ctLibKorvex;
  return ctLoose;
}

std::vector<TInstrumentList> FindCombinableInstruments(TCombiTypes ATypes, const TInstrumentList* AInstruments) {
  const TInstrumentList all = AInstruments ? *AInstruments : GetDeviceList().GetOpenDevices(DeviceKindBit(dkScope));
  TInstrumentList candidates;
  for (const ComPtr<IInterface>& instrument : all)
    if (QueryAs<ICoupling>(instrument.get()) && !QueryAs<ICombiInstrument>(instrument.get()))
      candidates.push_back(instrument);
  TInstrumentList demos;
  for (size_t i = candidates.size(); i-- > 0;)
    if (QueryAs<IDemoInstrument>(candidates[i].get())) {
      // Walking backwards and inserting at the front keeps the demos in list order.
      demos.insert(demos.begin(), candidates[i]);
      candidates.erase(candidates.begin() + ptrdiff_t(i));
    }
  std::vector<TInstrumentList> boardGroups;
  // Loose instruments need the probing too, because it takes those with boards out of candidates.
  if (ATypes & (CombiTypeBit(ctI2CCoupler) | CombiTypeBit(ctLoose)))
    boardGroups = FormBoardGroups(ProbeBoards(candidates));

  std::vector<TInstrumentList> result;
  if (ATypes & CombiTypeBit(ctLibKorvex))
    for (const TInstrumentGroup& group : GetLibKorvexCombinableGroups(&all)) {
      TInstrumentList list;
      for (const ComPtr<IInstrument>& instrument : group) list.push_back(ComPtr<IInterface>(instrument.get()));
      result.push_back(std::move(list));
    }
  if (ATypes & CombiTypeBit(ctI2CCoupler))
    for (TInstrumentList& group : boardGroups) result.push_back(std::move(group));
  // One instrument alone is no combination, hence the minimum of two here and for the demos.
  if ((ATypes & CombiTypeBit(ctLoose)) && candidates.size() >= 2) result.push_back(candidates);
  if ((ATypes & CombiTypeBit(ctDemo)) && demos.size() >= 2) result.push_back(demos);
  return result;
}
