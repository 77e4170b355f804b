#pragma once

#include "data/Records.h"
#include "masters/windows/SelectList.h"

#include <vector>

// Picks one related party (partner, employee, card or note) among those that appear in the other
// receivables and payables; the report filters use it for their related-party ranges.
//
// title: replaces the prompt "관련항목을 선택하세요" when not empty. extraFilter: an SQL condition written
// by the program (see ReceivePayEtcRefStatement), or empty. search: found in alias and name; empty finds
// every party. force: show the dialog even when exactly one party matches, which is otherwise taken at
// once. True when a party was taken and ref filled from it; false (ref untouched) when cancelled. A
// filter the database rejects throws EDatabaseError.
bool SelectReceivePayEtcRef(const QString &title, const QString &extraFilter, const QString &search,
                            bool force, TReceivePayEtcRef &ref);

// The dialog "관련항목 찾기" over the parties found for the search.
class TfrmSelectReceivePayEtcRef : public TfrmPickDialog
{
    Q_OBJECT
public:
    TfrmSelectReceivePayEtcRef(const QString &title, const QString &extraFilter, const QString &search,
                               std::vector<TReceivePayEtcRef> rows, QWidget *parent = nullptr);

    // The party of the current row after "선택".
    TReceivePayEtcRef Picked() const { return m_picked; }
    const std::vector<TReceivePayEtcRef> &Rows() const { return m_rows; }

    void actFindExecute() override;
    void btnSelectClick() override;

private:
    void FillGrid();

    QString m_extraFilter;
    std::vector<TReceivePayEtcRef> m_rows;
    TReceivePayEtcRef m_picked;
};
