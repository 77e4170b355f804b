#pragma once

#include "print/DocumentCanvas.h"
#include "vouchers/services/TaxBills.h"

// The tax invoice "세 금 계 산 서" and the tax-free invoice "계    산    서" on one A4 page: the supplier's
// copy at the top and the recipient's copy 148.3 mm lower, the data placed where the printed form has
// its boxes and the ruled form with its captions drawn underneath for the screen and for plain paper.

enum class TTaxBillForm { TaxInvoice, TaxFree };

// The tax-free form for a tax-free bill when the options ask for it; every other bill on the tax invoice.
TTaxBillForm TaxBillFormFor(const TTaxBill &bill);

// The print settings of a form, custom.ini section "세금계산서인쇄" or "계산서인쇄".
struct TTaxBillPrintSettings
{
    QString FontName = QStringLiteral("굴림체");
    double MarginTop = 0;  // cm
    double MarginLeft = 0; // cm
    int FormType = 0; // 0 "정해진 양식지 사용", 1 "일반 A4 용지 사용"; kept, the sheet follows TaxBillUseForm

    static QString Section(TTaxBillForm form);
    static TTaxBillPrintSettings Load(TTaxBillForm form);
    // Writes the four keys and flushes the file; false when it could not be written.
    bool Save(TTaxBillForm form) const;
    // The margins in page units, the whole sheet moved by them.
    QPoint Origin() const;
};

// The company's own row ("userinfo") as the supplier of the bill.
struct TTaxBillSupplier
{
    QString ORN;
    QString LegalName;
    QString OwnerName;
    QString Address1;
    QString Address2;
    QString BusinessType;
    QString BusinessItem;
};
TTaxBillSupplier LoadTaxBillSupplier();

// How one rendering goes: for the screen or for the printer, which may be the PDF file printer.
struct TTaxBillRendering
{
    bool Preview = true;
    bool ToFile = false;
    static TTaxBillRendering For(TDocumentTarget target)
    {
        return {target == TDocumentTarget::Screen, target == TDocumentTarget::PdfFile};
    }
    // The ruled form: always on the screen and in a PDF file (which is never pre-printed paper), on
    // paper only when it is plain (TaxBillUseForm 0).
    bool DrawsForm() const;
    // Black only on the printer without the colour option.
    bool Monochrome() const;
};

namespace TaxBillSheet {
inline constexpr int CopyOffset = 14830;
inline constexpr int SupplyDigitsRight = 10040; // right edge of the supply amount's last box
inline constexpr int TaxDigitsRight = 13830;
inline constexpr int SupplyDigitBoxes = 10; // 십억 .. 일
inline constexpr int TaxDigitBoxes = 9;     // 억 .. 일
inline constexpr double DigitPitchMm = 4.2211;
inline constexpr int DataInset = 100; // data cells are narrowed and raised by 1 mm
// Item line n (0 to 3): its top and bottom as the form gives them, before the data inset.
int LineTop(int line);
int LineBottom(int line);
} // namespace TaxBillSheet

// "세금계산서 2024-03-0001" or "계산서 2024-03-0001".
QString TaxBillPrintJobTitle(TTaxBillForm form, const QString &taxBillNo);
// The plain text of an amount the digit boxes take, one character a box from the right.
QString TaxBillDigits(const Currency &amount);
// The amount as a reader writes it ("12,345,678,901").
QString TaxBillFigure(const Currency &amount);

// Draws the sheet as one page into the begun pages. An amount the form cannot hold (more digits than its
// boxes, a figure wider than its cell at the least readable type) is drawn nowhere: the drawing ends by
// throwing EFigureDoesNotFit, which names them, so that the bill is refused before it is printed.
void DrawTaxBillSheet(TPreviewPages &pages, const TTaxBill &bill, const TTaxBillSupplier &supplier,
                      TTaxBillForm form, const TTaxBillPrintSettings &settings,
                      const TTaxBillRendering &rendering, TDocumentLog *log = nullptr);
