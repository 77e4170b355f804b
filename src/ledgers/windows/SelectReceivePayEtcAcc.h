#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The account names of the other receivables and payables (the groups of in/out items of kinds 1 to 4)
// that contain the search text, in name order. extraFilter: an SQL condition written by the program.
QStringList ReceivePayEtcAccNames(const QString &extraFilter, const QString &search);

// Picks one account name. Not forced and exactly one match: taken at once. True on a pick (name set).
bool SelectReceivePayEtcAcc(const QString &title, const QString &extraFilter, const QString &search,
                            bool force, QString &accName);

// "계정 찾기": the account names found for the search.
class TfrmSelectReceivePayEtcAcc : public QDialog
{
    Q_OBJECT
public:
    TfrmSelectReceivePayEtcAcc(const QString &title, const QString &extraFilter, const QString &search,
                               QWidget *parent = nullptr);

    QString Picked() const { return m_picked; }

    void actFindExecute();
    void btnShowAllClick();
    void btnSelectClick();

    QLabel *lblTitle = nullptr;
    QLineEdit *eFind = nullptr;
    QPushButton *btnFind = nullptr;
    QPushButton *btnShowAll = nullptr;
    QTableView *DataView = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill(const QStringList &names);

    QString m_extraFilter;
    QStandardItemModel *m_model = nullptr;
    QString m_searched; // the search text of the rows the list shows
    QString m_picked;
};
