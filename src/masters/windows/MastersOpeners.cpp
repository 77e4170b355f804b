#include "masters/services/MastersOpeners.h"

#include "services/FunctionOpeners.h"

void RegisterMastersOpeners()
{
}
