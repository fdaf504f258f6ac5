// The wrapped malloc and calloc of alloc_faults.h: through to the real ones but for the allocation armed.
#include "alloc_faults.h"

#include <stddef.h>

extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_calloc(size_t count, size_t size);

static bool g_armed = false;
static long g_counted = 0, g_failAt = 0;

void ArmAllocationFault(long at)
{
    g_counted = 0;
    g_failAt = at;
    g_armed = true;
}

long DisarmAllocationFault()
{
    g_armed = false;
    return g_counted;
}

// Whether this allocation fails.
static bool Fails() { return g_armed && ++g_counted == g_failAt; }

extern "C" void* __wrap_malloc(size_t size) { return Fails() ? NULL : __real_malloc(size); }
extern "C" void* __wrap_calloc(size_t count, size_t size) { return Fails() ? NULL : __real_calloc(count, size); }
