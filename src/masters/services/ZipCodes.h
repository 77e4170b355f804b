#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One postal address of the postal-code database.
struct TZipCodeRow
{
    QString ZipCode;
    QString Sido;
    QString Gugun;
    QString Dong;
    QString Ri;
    QString Bunji;
};

// zipcode.mdb in the program folder.
QString ZipCodeFile();

// Reads the whole table zipcode of the file, read-only, on a connection of its own that is closed again
// before it returns. Throws EDatabaseError with the message for the user when the file is missing or
// unreadable or holds no addresses.
std::vector<TZipCodeRow> LoadZipCodes(const QString &file);

// The words of a search text: trimmed, cut at each blank (two blanks give an empty word, which matches
// nothing), a word beginning with one of the sixteen region short names replaced by that name.
QStringList ZipSearchWords(const QString &text);
// sido, gugun, dong and ri joined by blanks: what is searched, and the address a pick returns (with a
// trailing blank when ri is empty).
QString ZipSearchText(const TZipCodeRow &row);
// The list's address column: the search text followed by the land numbers.
QString ZipDisplayAddress(const TZipCodeRow &row);
// Every word occurs, exactly as written, in the row's search text.
bool ZipRowMatches(const TZipCodeRow &row, const QStringList &words);
// The indexes of the rows the search box lets through; an empty box lets every row through.
std::vector<int> FilterZipCodes(const std::vector<TZipCodeRow> &rows, const QString &searchBox);
