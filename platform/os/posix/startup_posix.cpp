// The process as a POSIX system starts it (see process.h): its command line
// is already UTF-8 and its lines go where they were sent.
#include "platform/run/process.h"

namespace platform {

void start_process(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
}

}  // namespace platform
