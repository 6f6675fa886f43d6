#include "analysis/measurements/section_measurement_blocks.h"

#include "workers/measurements/min_max_workers.h"
#include "workers/measurements/variance_workers.h"

TIORMS::TIORMS(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerRMS>(), {0x100059, 0x10053C, 1443, 306}) {}

TIOMinimum::TIOMinimum(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerMin>(), {0x100056, 0x100571, 1458, 300}) {}

TIOMaximum::TIOMaximum(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerMax>(), {0x100057, 0x100570, 1456, 298}) {}

TIOTopTop::TIOTopTop(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerTopTop>(),
                                   {0x100576, 0x100572, 1457, 297}) {}
