#include "support/ResourceLimits.h"

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

NoFileOpens::NoFileOpens() {
    getrlimit(RLIMIT_NOFILE, &m_old);
    // A new descriptor takes the lowest free number: below a limit of that number none is free.
    const int lowestFree = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (lowestFree >= 0) close(lowestFree);
    rlimit limited = m_old;
    limited.rlim_cur = static_cast<rlim_t>(lowestFree < 0 ? 0 : lowestFree);
    setrlimit(RLIMIT_NOFILE, &limited);
}

}  // namespace testsupport
