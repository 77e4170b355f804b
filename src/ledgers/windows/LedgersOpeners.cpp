#include "ledgers/services/LedgersOpeners.h"

#include "services/FunctionOpeners.h"

void RegisterLedgersOpeners()
{
}
