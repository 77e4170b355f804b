#pragma once

#include "base/Currency.h"

#include <QString>
#include <QStringList>

class TRecordSet;

// The roles of a partner as the editor's drop-down offers them, index 0 to 3.
const QStringList &PartnerRoles();

// The postal code as the editors' panels show it: between parentheses; a record without one shows the
// blank mask.
inline const QString BlankZipCodePanel = QStringLiteral("(   -   )");
QString ZipCodePanelText(const QString &zipCode);
// The panel's text without its first and last character.
QString ZipCodeFromPanel(const QString &panel);

// What the partner editor writes. The credit limit is the field's text; TotalCredit, TotalDebt,
// LastTransact and barcode are never written here.
struct TBusiPartFields
{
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
    QString CellPhone;
    QString FaxNumber;
    QString HomepageAddress;
    QString EMailAddress;
    Currency CreditLimit; // read by the credit limit box, rounded by the options
    int InchargeId = 0;
};

// A stored number as the fields show it: plain, without separators ("1500000", "0.5").
QString PlainNumberText(double value);

// Whether another partner than the one with this key (0: none) has the short name.
bool PartnerNameTaken(const QString &shortName, qint64 exceptKey);

// Appends a new partner (it becomes the current row) or writes the current one, and returns its key. When
// an existing partner's short name changed, its vouchers that carry another name take the new one in the
// same transaction. Throws EDatabaseError with nothing written.
qint64 SaveBusiPart(TRecordSet &records, bool append, const TBusiPartFields &fields);
// The statement that gives the partner's vouchers its new name: only rows with another name change.
QString PartnerRenameStatement(qint64 partnerId, const QString &shortName);

// The warning before a partner is deleted, naming the current row.
QString PartnerDeleteMessage(const QString &alias, const QString &shortName);
// Deletes the current partner. Vouchers, receivables, prices and notes that refer to it keep its id.
void DeleteBusiPartRecord(TRecordSet &records);
