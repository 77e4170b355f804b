#pragma once

#include "data/Records.h"

#include <QString>

// The pick dialogs every window uses to choose one master record from what the user typed.
//
// title: replaces the dialog's prompt when not empty. filter: an extra SQL condition over the member's
// table (program text, never user input), or empty. search: what the user typed, also the search box's
// first text. force: show the dialog even where one match would be taken at once.
//
// True when a row was taken; the output is then filled from it. False when the user cancelled; the output
// is left as it was. A filter the database rejects throws EDatabaseError to the caller.
//
// One match is taken without a dialog. Bank accounts, notes, cards, in/out items and account groups show
// the dialog with the search for none or several matches; partners, items and employees show it for
// several, and for none they show every row (the user picks one or registers a new record).
bool SelectBankbook(const QString &title, const QString &filter, const QString &search, bool force,
                    TBankbookRecord &record);
bool SelectNote(const QString &title, const QString &filter, const QString &search, bool force,
                TNoteRecord &record);
// Notes the company holds and still owns.
bool SelectOwnedNote(const QString &title, const QString &filter, const QString &search, bool force,
                     TNoteRecord &record);
// Notes the company issued that are still open.
bool SelectSelfPublishedNote(const QString &title, const QString &filter, const QString &search, bool force,
                             TNoteRecord &record);
bool SelectBusiPart(const QString &title, const QString &filter, const QString &search, bool force,
                    TBusiPartRecord &record);
bool SelectEmployee(const QString &title, const QString &filter, const QString &search, bool force,
                    TEmployee &record);
bool SelectItem(const QString &title, const QString &filter, const QString &search, bool force,
                TItemRecord &record);
bool SelectCard(const QString &title, const QString &filter, const QString &search, bool force,
                TCreditCardRecord &record);
bool SelectInOutAccount(const QString &title, const QString &filter, const QString &search, bool force,
                        TInOutAccount &record);
bool SelectInoutAccountGroup(const QString &title, const QString &filter, const QString &search, bool force,
                             QString &groupName);
// The account group of other receivables and payables with its related-party kind (1 partner,
// 2 employee, 3 card, 4 note, 0 none).
bool SelectReceivePayEtcAcc2(const QString &title, const QString &filter, const QString &search, bool force,
                             int &refType, QString &groupName);

// The VAT treatment (1 to 5), always in the dialog. row: the row preselected when above 0, and the row
// picked on OK. search: found at once from the preselected row on; the second text is not used.
bool SelectTaxType(const QString &title, const QString &unused, const QString &search, int &row);

// The postal code of an address from zipcode.mdb in the program folder. The address is the search text;
// on a pick it becomes the chosen address (without the land numbers) and zipCode its postal code, and
// true is returned. zipCode is emptied first; on cancel, or when the postal data cannot be read (said so
// to the user), the address stays as it was and false is returned.
bool SelectZipCode(QString &address, QString &zipCode);
// The same over the given file.
bool SelectZipCodeFrom(const QString &file, QString &address, QString &zipCode);
