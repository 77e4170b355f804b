#pragma once

#include <functional>

// The wait of the connections opened from now on and of their saves for another's save (Dbacc.cpp); 0: the
// program's own. For the tests that wait it out.
void SetBusyTimeout(int ms);

// A test hook: called on the waiting thread whenever a connection of the program finds the books locked by
// another and begins to wait for them, before its first pause, so that a test's other copy can let go
// exactly then instead of after a time of its own. Empty (the program's case): nothing is called.
void SetLockWaitTestHook(std::function<void()> hook);
