/*
 * Lifts the soft RLIMIT_NOFILE to the hard ceiling, and answers true at once when the two already
 * match.
 */
#include "platform/shell/OpenFileLimit.h"

#include <sys/resource.h>

namespace OpenFileLimit {

bool RaiseToHard()
{
    rlimit rl {};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0)
        return false;
    if (rl.rlim_cur == rl.rlim_max)
        return true;
    rl.rlim_cur = rl.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &rl) == 0;
}

} // namespace OpenFileLimit
