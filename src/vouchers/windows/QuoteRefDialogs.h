#pragma once

#include "masters/windows/SelectList.h"
#include "vouchers/services/QuoteRefs.h"

#include <vector>

class QMenu;

// The phrases of one quote condition to pick from ("항목 찾기"): a search box, the phrases of the
// condition that contain the text, "선택" and "취소", and under "관련항목" the phrase editor's
// register, change and delete.
class TfrmSelectQuoteRef : public TfrmPickDialog
{
    Q_OBJECT
public:
    // editTitle: the caption of the phrase editor opened from here.
    TfrmSelectQuoteRef(const QString &title, const QString &editTitle, const QString &refCode,
                       const QString &search, QWidget *parent = nullptr);

    // Reads the phrases for the text (the last search's text is kept for the reopen after an edit).
    void Search(const QString &text);
    void Reopen();
    const std::vector<TQuoteRef> &Rows() const { return m_rows; }
    // The current row, -1 with none.
    int Current() const;
    // The phrase taken with "선택".
    QString Picked() const { return m_picked; }

    void btnSelectClick() override;
    void actFindExecute() override;
    void lblRelatedClick();
    void actAddExecute();
    void actEditExecute();
    void actDeleteExecute();

    QMenu *mnuRelated = nullptr;
    QAction *actAdd = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;

protected:
    // Alt+Enter in the list picks nothing.
    bool DataViewKeyDown(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void FillGrid(int current = 0);
    void UpdateStatus();

    QString m_editTitle;
    QString m_refCode;
    QString m_search;
    std::vector<TQuoteRef> m_rows;
    QString m_picked;
};

// Picks a phrase of the condition: true with its text in text. The phrases are those containing search;
// without force a single match is taken at once, otherwise the dialog shows them.
bool SelectQuoteRef(const QString &title, const QString &refCode, const QString &search, bool force,
                    QString &text);
// The one-line phrase editor: a new phrase of the condition, a change of one, and a deletion after the
// question. Each is true when it wrote; a failure is shown to the user.
bool AddQuoteRef(const QString &title, const QString &refCode);
bool EditQuoteRef(const QString &title, const QString &refText, int refId);
bool DeleteQuoteRef(int refId);
