/*
 * Gathers what the quote sheet prints: the company's row from userinfo and one quote read through
 * ReadQuote, whose line texts CutToBytes then shortens to the widths of their columns.
 */
#include "vouchers/services/QuoteDocument.h"

#include "data/Dbacc.h"

QString CutToBytes(const QString &text, int bytes)
{
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Characters below 0x80 count one byte and every other UTF-16 unit two; for example "AB가"
        // counts 4, so a limit of 3 returns "AB".
        const int width = ch.unicode() < 0x80 ? 1 : 2;
        // Stops before the first letter that would pass the limit, so a limit of 0 or less returns
        // empty text.
        if (used + width > bytes)
            return text.left(i);
        used += width;
        // A letter outside the basic plane is one letter in two halves: keep them together.
        if (ch.isHighSurrogate() && i + 1 < text.size())
            ++i;
    }
    return text;
}

TQuoteDocument LoadQuoteDocument(const QString &quoteNo)
{
    TQuoteDocument document;
    const auto company = OpenDataSet(QStringLiteral("select * from userinfo"));
    // Only the first userinfo row is read; with none, the company fields stay empty.
    if (NextRow(*company)) {
        const auto text = [&company](const char *field) {
            return company->value(QLatin1String(field)).toString();
        };
        document.LegalName = text("legalname");
        document.ORN = text("orn");
        document.OwnerName = text("ownername");
        document.BusinessType = text("businesstype");
        document.BusinessItem = text("businessitem");
        document.PhoneNumber = text("phonenumber");
        document.FaxNumber = text("faxnumber");
    }
    // The lines are cut only when the quote was found; otherwise the document keeps an empty
    // quote.
    if (ReadQuote(quoteNo, document.Quote)) {
        for (TQuoteLine &line : document.Quote.Lines) {
            line.ItemName = CutToBytes(line.ItemName, 30);
            line.SubItemName = CutToBytes(line.SubItemName, 30);
            line.StockUnit = CutToBytes(line.StockUnit, 6);
            line.Remark = CutToBytes(line.Remark, 10);
        }
    }
    return document;
}
