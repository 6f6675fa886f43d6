#include "graph/dx_graph.h"

#include "core/objects/object_references.h"

namespace {

void FreeReferences(TObjectReferences* references) { references->Free(); }

}  // namespace

bool TDXGraph::IsSubObject(IInterface* AObject) const {
  return AObject && FSubObjects && FSubObjects->IndexOf(AObject) >= 0;
}

void TDXGraph::AddSubObject(IInterface* AObject) {
  if (!FSubObjects) FSubObjects = {new TObjectReferences(), FreeReferences};
  FSubObjects->Add(AObject);
}
