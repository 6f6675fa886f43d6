#pragma once
// A trace of a graph as far as the graph furniture needs it: a sink of two sources (source 0 the
// values, source 1 the X values in XY mode) and the coupled scale of each of its two axes.

#include "graph/coupled_scale.h"
#include "signals/custom_sink.h"

#include <QPointer>
#include <array>

class TSinkLine : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9CCB3444-DB4C-402C-B95C-06105D5A3039}");
  static constexpr const char* kClassName = "TSinkLine";

  explicit TSinkLine(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkLine>(); }

  // Axis 0 the vertical (Y) scale, 1 the horizontal (X) scale in XY mode; null while none is
  // coupled or after the scale went away.
  TCoupledScale* GetScale(int nIndex) const;
  void SetScale(int nIndex, TCoupledScale* AScale);

 private:
  std::array<QPointer<TCoupledScale>, 2> FScales;
};
