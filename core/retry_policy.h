// How long a file step is tried again when another program holds the file for a moment (a virus scanner, a sync
// client, the game): growing pauses, about 2 s in all. One policy for every platform and every step.
#pragma once

// The pause in milliseconds before try number attempt + 1 (attempt 0 is the first try), or -1 once the time for
// tries again is spent and the step fails as its last try did.
int RetryPause(int attempt);
