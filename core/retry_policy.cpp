// The retry policy: doubling pauses from 10 ms, at most 320 ms each, 1.9 s in all.
#include "retry_policy.h"

int RetryPause(int attempt)
{
    static const int kPauses[] = {10, 20, 40, 80, 160, 320, 320, 320, 320, 320};
    if (attempt < 0 || attempt >= (int)(sizeof kPauses / sizeof kPauses[0])) return -1;
    return kPauses[attempt];
}
