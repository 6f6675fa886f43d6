/*
 * Each constructor hands the common base a worker class and a record of text ids and numbers; the
 * base does all the rest, so a block differs from its siblings in its value only through the
 * worker named here. A further block of this kind needs its own worker class and its own record.
 */
#include "analysis/measurements/section_measurement_blocks.h"

#include "core/resources/text_ids.h"
#include "workers/measurements/min_max_workers.h"
#include "workers/measurements/variance_workers.h"

TIORMS::TIORMS(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerRMS>(),
                                   {KXID_RMS, KXID_RMS_DESCRIPTION, 1443, 306}) {}

TIOMinimum::TIOMinimum(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerMin>(),
                                   {KXID_MINIMUM, KXID_MINIMUM_DESCRIPTION, 1458, 300}) {}

TIOMaximum::TIOMaximum(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerMax>(),
                                   {KXID_MAXIMUM, KXID_MAXIMUM_DESCRIPTION, 1456, 298}) {}

TIOTopTop::TIOTopTop(IInterface* controller)
    : TCustomWorkerDataTriggerMISO(controller, DataTriggerWorkerClass<TWorkerTopTop>(),
                                   {KXID_TOP_TOP, KXID_TOP_TOP_DESCRIPTION, 1457, 297}) {}
