#pragma once

// The tax invoice of a saved sales voucher ("세금계산서" of the sales window). A voucher without a bill
// gets a new one, numbered in its month, and its sale points to it; a voucher whose bill was issued from
// it has that bill rewritten from the current voucher, keeping its number; a bill composed from several
// sales in the editor is left as it is. Returns the id of the bill that stands for the voucher. Raises
// EDatabaseError with nothing written when the voucher has no sale row or a statement fails.
int BuildTaxBillFromSale(int transactId);
