#pragma once

#include "base/Currency.h"

#include <QString>

// Master records passed between windows. The caller owns the record; loaders only assign fields.

struct TBusiPartRecord
{
    int PKId = 0;
    QString Alias;
    QString ShortName;
    QString LegalName;
    QString PartnerRoll;
    QString OwnerName;
    QString ORN;
    QString BusinessType;
    QString BusinessItem;
    QString ZipCode;
    QString Address1;
    QString Address2;
    QString PhoneNumber;
    QString FaxNumber;
    QString EMailAddress;
    QString HomepageAddress;
    QString InCharge;
    double CreditLimit = 0;
    double TotalCredit = 0;
    double CreditTransfer = 0;
    QString LastTransact;
    int InChargeId = 0;
    QString InChargeName;
};

struct TItemRecord
{
    int PKId = 0;
    QString Alias;
    QString ItemName;
    QString ShortName;
    int Reserved = 0; // kept for the record's layout; no loader fills it
    QString SubItemName;
    double PurchasePrice = 0;
    double WholesalePrice = 0;
    double RetailPrice = 0;
    int IncludeTax = 0;
    QString StockUnit;
    double InStock = 0;
    double OnHand = 0;
    double OptimalStock = 0;
    Currency AverageCost;
};

struct TNoteRecord
{
    int PKId = 0;
    QString NoteNumber;
    QString Publisher;
    QString PublishDate;
    QString Payer;
    QString PayDate;
    Currency Amount;
    int LinkedBankbookId = 0;
    bool Owned = false;
    bool SelfPublished = false;
    bool Expired = false;
    bool Cleared = false;
    bool Dishonored = false;
    bool Discounted = false;
    int ReceiveFromId = 0;
    QString ReceiveFrom;
    QString ReceiveDate;
    int TransferToId = 0;
    QString TransferTo;
    QString TransferDate;
    int NoteId = 0; // set to PKId by the loader

    bool operator==(const TNoteRecord &) const = default;
};

struct TBankbookRecord
{
    int PKId = 0;
    QString Alias;
    QString BankName;
    QString AccountNumber;
    double AccountBalance = 0;
    QString Title; // "bank, account number", filled by the pick dialog
};

struct TCreditCardRecord
{
    int PKId = 0;
    QString Alias;
    QString Name;
    double FeeRate = 0; // percent
};

struct TInOutAccount
{
    int PKId = 0;
    QString Alias;
    QString GroupName;
    QString Name;
    int InoutType = 0; // 0 in, 1 out
    int Acct = 0;      // 0 none .. 6 income
    int RefType = 0;   // 0 none, 1 partner, 2 employee, 3 card, 4 note
    bool SysRec = false;
};

struct TEmployee
{
    int PKId = 0;
    QString Alias;
    QString DivisionName;
    QString FullName;
    QString SSN;
    QString Address1;
    QString Address2;
    QString ZipCode;
    QString HomePhone;
    QString CellPhone;
    QString HireDate;
};

struct TReceivePayEtcRef
{
    int RefType = 0; // 1 partner, 2 employee, 3 credit card, 4 note
    int RefId = 0;
    QString RefAlias;
    QString RefName;
};
