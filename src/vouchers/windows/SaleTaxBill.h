#pragma once

// Right 5101; makes or refreshes the tax invoice of the saved sales voucher and prints it. A bill that
// could not be written is reported and nothing is printed.
void PrintSaleTaxBill(int transactId);
