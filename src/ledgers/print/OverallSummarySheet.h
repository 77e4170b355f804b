#pragma once

#include "ledgers/services/OverallSummary.h"

#include <QDateTime>

class TPreviewPages;

// What the printed overall business summary shows: the figures of a period, whose company and when.
struct TOverallSheet
{
    TOverallFigures Figures;
    QDate From;
    QDate To;
    QString LegalName;
    QDateTime Created;
};

// The summary on one A4 landscape page in page units of 0.01 mm: the period's activity on the left, the
// position against the day before on the right, the composite index below. Draws into pages the caller
// has begun and ends.
void DrawOverallSummarySheet(TPreviewPages &pages, const TOverallSheet &sheet);
