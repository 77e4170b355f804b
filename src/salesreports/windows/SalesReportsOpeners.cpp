#include "salesreports/services/SalesReportsOpeners.h"

#include "services/FunctionOpeners.h"

void RegisterSalesReportsOpeners()
{
}
