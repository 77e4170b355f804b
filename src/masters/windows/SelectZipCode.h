#pragma once

#include "masters/services/ZipCodes.h"

#include <QDialog>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TClickLabel;
class TZipCodeModel;

// "우편번호 찾기": the postal addresses read once, filtered in memory by the words of the search box.
class TfrmSelectZipCode : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectZipCode(std::vector<TZipCodeRow> rows, QWidget *parent = nullptr);

    // The caller's address, when there is one, is searched at once; the focus is in the search box.
    void Start(const QString &address);
    // Lists the rows the search box lets through; the focus goes to the list when there are any, else back
    // to the search box with its text selected.
    void btnFindClick();
    // "전체보기": empties the search box and lists every row.
    void lblAllClick();
    int ShownCount() const { return int(m_shown.size()); }
    // The list's current row; nullptr when the list is empty.
    const TZipCodeRow *Chosen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ChooseIfEnabled();
    void FocusSearchBox();

    std::vector<TZipCodeRow> m_rows;
    std::vector<int> m_shown;
    TZipCodeModel *m_model = nullptr;
    QLabel *lblPrompt = nullptr;
    QFrame *pnlFind = nullptr;
    TClickLabel *lblFind = nullptr;
    QLineEdit *eFind = nullptr;
    QToolButton *btnFind = nullptr;
    TClickLabel *lblAll = nullptr;
    QTableView *DataView = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;
};
