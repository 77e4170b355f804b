#include "vouchers/services/VouchersOpeners.h"

#include "services/FunctionOpeners.h"

void RegisterVouchersOpeners()
{
}
