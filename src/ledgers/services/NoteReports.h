#pragma once

#include "services/ReportDescriptor.h"

#include <memory>

// The promissory-note reports: the note register "제어음발생기입장" and the due list "제어음기일도래장"
// (received or issued notes), and the notes by partner "업체별받을어음명세" / "업체별지급어음명세".

inline constexpr int NoteDetailReportCode = 90101;
inline constexpr int NoteDueReportCode = 90201;
inline constexpr int NoteReceivableReportCode = 90301;
inline constexpr int NotePayableReportCode = 90401;

// The register's rows: the notes received (or issued) in the period, one per 221/222 payment line.
QString NoteDetailStatement(const TReportConditions &conditions, bool selfPublished);
// The due list's rows: the notes falling due in the period, by due date.
QString NoteDueStatement(const TReportConditions &conditions, bool selfPublished);
// The notes-by-partner rows: the payment lines of type 221 (receivable) or 222 (payable).
QString NotesByPartnerStatement(const TReportConditions &conditions, bool payable);

// The due list's status word from a note's flags.
QString NoteStatus(bool expired, bool cleared, bool dishonored, bool discounted, bool selfPublished,
                   bool owned);
void SetNoteStatuses(TReportTable &table);

// "지급어음" for issued notes, "받을어음" for received ones.
QString NoteKindLabel(bool selfPublished);

// The kind of note lives beside the frame's conditions; the window and its dialog share it.
TReportDescriptor NoteDetailReport(const std::shared_ptr<bool> &selfPublished);
TReportDescriptor NoteDueReport(const std::shared_ptr<bool> &selfPublished);
TReportDescriptor NotesByPartnerReport(bool payable);
