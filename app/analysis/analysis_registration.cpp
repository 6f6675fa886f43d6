/*
 * Enters the descriptors of the analysis blocks in the signal class catalogue and runs three
 * further registrations: resampling methods, filter controls and slice edit rows. SignalClassOf
 * supplies the descriptor of a block type, so the list works on types and makes no block here.
 * Each header that declares a catalogued type is included above, because the template needs the
 * type's declaration.
 */
#include "analysis/analysis_registration.h"

#include "analysis/arithmetic/differentiate_block.h"
#include "analysis/arithmetic/integrate_block.h"
#include "analysis/correlation/correlation_blocks.h"
#include "analysis/emi/emi_block.h"
#include "analysis/filters/filter_iir_block.h"
#include "analysis/filters/filter_iir_controls.h"
#include "analysis/filters/ideal_filter_block.h"
#include "analysis/histogram/histogram_block.h"
#include "analysis/measurements/phase_difference_block.h"
#include "analysis/measurements/section_measurement_blocks.h"
#include "analysis/pointwise/abs_block.h"
#include "analysis/pointwise/clipper_block.h"
#include "analysis/pointwise/sqrt_block.h"
#include "analysis/pointwise/window_block.h"
#include "analysis/records/minimum_maximum_block.h"
#include "analysis/resampling/resample_block.h"
#include "analysis/resampling/resampling_methods.h"
#include "analysis/shaping/comparator_block.h"
#include "analysis/shaping/deskew_block.h"
#include "analysis/shaping/slice_block_classic.h"
#include "analysis/spectra/noise_reductor_block.h"
#include "analysis/spectra/psd_block.h"
#include "signals/signal_registry.h"

#include <QAction>
#include <QToolBar>

// The resampling methods and the filter controls are registered ahead of the block classes, so
// both are in place by the time the first block is catalogued. A block type without a line in this
// function is not catalogued by it, even when its header is included above.
void RegisterAnalysisClasses() {
  RegisterResamplingMethodClasses();
  RegisterFilterIIRControls();
  CatalogueSignalClass(SignalClassOf<TIOFilterIIR>());
  CatalogueSignalClass(SignalClassOf<TIOIdealFilter>());
  CatalogueSignalClass(SignalClassOf<TIONoiseReductor>());
  CatalogueSignalClass(SignalClassOf<TIOPSD>());
  CatalogueSignalClass(SignalClassOf<TIOResample>());
  CatalogueSignalClass(SignalClassOf<TIOWindow>());
  CatalogueSignalClass(SignalClassOf<TIOSqrt>());
  CatalogueSignalClass(SignalClassOf<TIOABS>());
  CatalogueSignalClass(SignalClassOf<TIOClipper>());
  CatalogueSignalClass(SignalClassOf<TIODifferentiate>());
  CatalogueSignalClass(SignalClassOf<TIOIntegrate>());
  CatalogueSignalClass(SignalClassOf<TIOComparator>());
  CatalogueSignalClass(SignalClassOf<TIODeskew>());
  CatalogueSignalClass(SignalClassOf<TIOMinimumMaximum>());
  // The slice block is named with its namespace, which picks the ioSliceOld class; its edit rows
  // are registered directly after it.
  CatalogueSignalClass(SignalClassOf<ioSliceOld::TIOSlice>());
  RegisterSliceEditRows();
  CatalogueSignalClass(SignalClassOf<TIOEMI>());
  CatalogueSignalClass(SignalClassOf<TIORMS>());
  CatalogueSignalClass(SignalClassOf<TIOMinimum>());
  CatalogueSignalClass(SignalClassOf<TIOMaximum>());
  CatalogueSignalClass(SignalClassOf<TIOTopTop>());
  CatalogueSignalClass(SignalClassOf<TIOPhaseDiff>());
  CatalogueSignalClass(SignalClassOf<TIOHistogram>());
  CatalogueSignalClass(SignalClassOf<TIOAutoCorrelate>());
  CatalogueSignalClass(SignalClassOf<TIOCrossCorrelate>());
}
