// Allocations that a test can make fail: the test executable that links alloc_faults.cpp is linked with malloc and
// calloc wrapped (-Wl,--wrap), so that every allocation the core makes itself comes here first. The C library's
// and the C++ library's own allocations (a folder listing's, a std::string's) are made inside them and are not.
#pragma once

// Counts the core's allocations from now on, and fails the one counted at (from 1) and no other; 0 fails none.
void ArmAllocationFault(long at);

// Stops failing and counting; gives how many allocations were counted since ArmAllocationFault.
long DisarmAllocationFault();
