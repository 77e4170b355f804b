#pragma once

#include "ledgers/services/NoteReports.h"
#include "windows/ReportWindow.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDatePicker;

// The note register "제어음발생기입장".
class TfrmNoteDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmNoteDetail(QWidget *parent = nullptr);

    bool &SelfPublished() { return *m_selfPublished; }

private:
    TfrmNoteDetail(std::shared_ptr<bool> selfPublished, QWidget *parent);

    std::shared_ptr<bool> m_selfPublished;
};

// The due list "제어음기일도래장".
class TfrmNoteDue : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmNoteDue(QWidget *parent = nullptr);

    bool &SelfPublished() { return *m_selfPublished; }

private:
    TfrmNoteDue(std::shared_ptr<bool> selfPublished, QWidget *parent);

    std::shared_ptr<bool> m_selfPublished;
};

// Notes by partner: "업체별받을어음명세" and its twin "업체별지급어음명세".
class TfrmNoteReceivable : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmNoteReceivable(QWidget *parent = nullptr);

protected:
    TfrmNoteReceivable(bool payable, QWidget *parent);
};

class TfrmNotePayable : public TfrmNoteReceivable
{
    Q_OBJECT
public:
    explicit TfrmNotePayable(QWidget *parent = nullptr);
};

// The filter dialog of the register and the due list. Partner ends are set only by picking: typing
// into a partner edit opens that end and empties the edit.
class TfrmNoteDetailCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNoteDetailCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    bool SelfPublished = false;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;
    // The window's ends by id: a partner found shows its short name, id 0 or a vanished one opens the end.
    void SetBpFrom(int id);
    void SetBpTo(int id);
    void btnBpFromClick();
    void btnBpToClick();

    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    QLabel *lblDateTo = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblBp = nullptr;
    QLineEdit *eBpFrom = nullptr;
    QToolButton *btnBpFrom = nullptr;
    QLineEdit *eBpTo = nullptr;
    QToolButton *btnBpTo = nullptr;
    QLabel *lblNoteType = nullptr;
    QRadioButton *eNotSelfPublished = nullptr;
    QRadioButton *eSelfPublished = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The filter dialog of notes by partner; the pick lists leave out the partners of the other side.
class TfrmNoteReceivableCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNoteReceivableCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;
    void btnFindBusipartFromClick();
    void btnFindBusipartToClick();

    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    QLabel *lblDateTo = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblBusipart = nullptr;
    QLineEdit *eBusiPartFrom = nullptr;
    QToolButton *btnFindBusipartFrom = nullptr;
    QLineEdit *eBusipartTo = nullptr;
    QToolButton *btnFindBusipartTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    TfrmNoteReceivableCondition(const QString &pickFilter, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_pickFilter;
};

class TfrmNotePayableCondition : public TfrmNoteReceivableCondition
{
    Q_OBJECT
public:
    explicit TfrmNotePayableCondition(QWidget *parent = nullptr);
};

// Right 90101: received notes of today; nullptr when refused or the first build failed.
TfrmNoteDetail *ShowNoteDetail();
TfrmNoteDetail *ShowNoteDetailForPeriod(bool selfPublished, const QDate &from, const QDate &to);
// Right 90201: received notes due today.
TfrmNoteDue *ShowNoteDue();
// Rights 90301 and 90401: today, every partner; for one partner the six months up to today.
TfrmNoteReceivable *ShowNoteReceivable();
TfrmNoteReceivable *ShowNoteReceivableForPartner(int partnerId);
TfrmNotePayable *ShowNotePayable();
TfrmNotePayable *ShowNotePayableForPartner(int partnerId);
