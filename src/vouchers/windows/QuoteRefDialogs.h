#pragma once

#include "vouchers/services/QuoteRefs.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TClickLabel;

// The phrases of one quote condition to pick from ("항목 찾기"): a search box, the phrases of the
// condition that contain the text, "선택" and "취소", and under "관련항목" the phrase editor's
// register, change and delete.
class TfrmSelectQuoteRef : public QDialog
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

    void btnSelectClick();
    void actFindExecute();
    void lblShowAllClick();
    void lblRelatedClick();
    void actAddExecute();
    void actEditExecute();
    void actDeleteExecute();

    QLabel *lblPrompt = nullptr;
    QLineEdit *eFind = nullptr;
    QToolButton *btnFind = nullptr;
    TClickLabel *lblShowAll = nullptr;
    QTableView *DataView = nullptr;
    TClickLabel *lblRelated = nullptr;
    QMenu *mnuRelated = nullptr;
    QAction *actAdd = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillGrid(int current = 0);
    void UpdateStatus();
    void ShowReadError(const QString &message);

    QString m_editTitle;
    QString m_refCode;
    QString m_search;
    std::vector<TQuoteRef> m_rows;
    QStandardItemModel *m_model = nullptr;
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
