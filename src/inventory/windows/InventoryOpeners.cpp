#include "inventory/services/InventoryOpeners.h"

#include "services/FunctionOpeners.h"

void RegisterInventoryOpeners()
{
}
