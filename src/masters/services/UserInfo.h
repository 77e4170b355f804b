#pragma once

#include <QString>

// The own company's registration data: the one row of userinfo.
struct TUserInfo
{
    QString LegalName;
    QString OwnerName;
    QString ORN;
    QString BusinessType;
    QString BusinessItem;
    QString ZipCode;
    QString Address1;
    QString Address2;
    QString PhoneNumber;
    QString FaxNumber;
    QString HomepageAddress;
    QString EMailAddress;

    bool operator==(const TUserInfo &) const = default;
};

// The inside of a postal-code box that was never looked up.
inline const QString EmptyZipCode = QStringLiteral("   -   ");

// Reads the row; false (the info left empty) when the table holds none. Throws EDatabaseError.
bool LoadUserInfo(TUserInfo &info);
// Writes the row, creating it when the table holds none, in one transaction. Throws EDatabaseError with
// nothing written.
void SaveUserInfo(const TUserInfo &info);

// The postal-code box shows the code in parentheses; the code stored is the box's text without its first
// and last character.
QString ZipCodeBoxText(const QString &zipCode);
QString ZipCodeOfBox(const QString &boxText);
