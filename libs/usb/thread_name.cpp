#include "thread_name.h"

#include <pthread.h>

namespace korvex::usb {

void setThreadName(const std::string& name) { pthread_setname_np(pthread_self(), name.substr(0, 15).c_str()); }

}  // namespace korvex::usb
