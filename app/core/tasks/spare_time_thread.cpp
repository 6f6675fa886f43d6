#include "core/tasks/spare_time_thread.h"

#include <pthread.h>
#include <sched.h>

void RunInSpareTimeOnly() {
  // Lowering a thread's own policy needs no right; where it fails the thread runs as before.
  const sched_param none{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
}
