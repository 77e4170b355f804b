#pragma once

// The wait of the connections opened from now on and of their saves for another's save (Dbacc.cpp); 0: the
// program's own. For the tests that wait it out.
void SetBusyTimeout(int ms);
