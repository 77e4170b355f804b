#pragma once

#include "HangGuard.h"

// The words of a printed PDF file with their boxes, as pdftotext -bbox (poppler-utils) finds them: for
// the tests that read a printout back as a reader would.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cmath>

// A word of a PDF page, in points from the page's top left.
struct TPdfWord
{
    int Page = 0;
    QString Text;
    QRectF Box;
};

struct TPdf
{
    QList<QSizeF> Pages;
    QList<TPdfWord> Words;

    // A word, or words one after the other on a line as a text with single blanks ("1 페이지"): the
    // blanks a reader copies. A phrase is found as one word of its words' box.
    QList<TPdfWord> Find(const QString &text, int page = 0) const
    {
        const QStringList parts = text.split(QLatin1Char(' '));
        QList<TPdfWord> found;
        for (const TPdfWord &first : Words) {
            if (first.Text != parts.first() || (page != 0 && first.Page != page))
                continue;
            TPdfWord phrase = first;
            bool whole = true;
            for (qsizetype k = 1; whole && k < parts.size(); ++k) {
                // The next word is the nearest to the right on the same line.
                const TPdfWord *next = nullptr;
                for (const TPdfWord &word : Words) {
                    if (word.Page == first.Page && word.Box.left() > phrase.Box.right() - 0.5 &&
                        std::abs(word.Box.center().y() - first.Box.center().y()) < first.Box.height() / 2 &&
                        (!next || word.Box.left() < next->Box.left()))
                        next = &word;
                }
                whole = next && next->Text == parts.at(k);
                if (whole)
                    phrase.Box = phrase.Box.united(next->Box);
            }
            if (whole) {
                phrase.Text = text;
                found << phrase;
            }
        }
        return found;
    }
    // The words of a page that match the pattern, in reading order.
    QStringList Matching(const QString &pattern, int page) const
    {
        const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(pattern));
        QStringList found;
        for (const TPdfWord &word : Words) {
            if (word.Page == page && re.match(word.Text).hasMatch())
                found << word.Text;
        }
        return found;
    }
    QList<TPdfWord> OnPage(int page) const
    {
        QList<TPdfWord> found;
        for (const TPdfWord &word : Words) {
            if (word.Page == page)
                found << word;
        }
        return found;
    }
};

inline TPdf ReadPdf(const QString &file)
{
    TPdf pdf;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!process.waitForFinished(HangGuardMs) || process.exitCode() != 0)
        return pdf;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" "
                       "yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            pdf.Pages << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        TPdfWord word;
        word.Page = int(pdf.Pages.size());
        word.Box = QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                          QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
        word.Text = m.captured(7)
                        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                        .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        pdf.Words << word;
    }
    return pdf;
}

// The text of a PDF file as a reader copies it, words one blank apart, pages separated by form feeds.
inline QString ReadPdfText(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (!process.waitForFinished(HangGuardMs) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first control character of a PDF's text other than the line and page breaks, as "U+0001", or an
// empty text.
inline QString ControlCharacterIn(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\f'))
            return QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return QString();
}

// Page units (0.01 mm) in points.
inline double Pt(int units)
{
    return units / 2540.0 * 72.0;
}

// The A4 paper in points, within a point.
inline bool IsA4(const QSizeF &page, bool landscape = false)
{
    const QSizeF a4 = landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89);
    return std::abs(page.width() - a4.width()) < 1 && std::abs(page.height() - a4.height()) < 1;
}
