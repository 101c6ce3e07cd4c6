// Linked into the test binaries of the thread checker's tree only (tests/CMakeLists.txt).
//
// Qt starts a child process (QProcess: a test's client, server or helper program)
// through clone() with vfork's semantics: the child shares the parent's memory only to
// run the program, and the parent waits meanwhile. The thread checker of clang 14
// takes every clone() for a fork and stops at its own check when that call returns,
// which would end the test binary at its first process start. This clone() takes the
// checker's place and calls the C library's directly: nothing the checker watches
// runs beside the child, and the started program is not checked anyway.

#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept
{
    va_list more;
    va_start(more, arg);
    void* parentTid = va_arg(more, void*);
    void* tls = va_arg(more, void*);
    void* childTid = va_arg(more, void*);
    va_end(more);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const Clone libc = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return libc(fn, stack, flags, arg, parentTid, tls, childTid);
}
