#pragma once

// Program-wide options, loaded from the company's [option] table after every login.
// The amount rounding: 0 rounds at the chosen decimal, 1 cuts below it, 2 keeps the value as entered.
extern int AmountFraction;
// Decimals of amounts, 0 to 3.
extern int AmountFPDigit;
