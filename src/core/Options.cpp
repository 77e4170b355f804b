/*
 * Storage for the two amount options; both stay 0 until loaded.
 */
#include "Options.h"

int AmountFraction = 0;
int AmountFPDigit = 0;
