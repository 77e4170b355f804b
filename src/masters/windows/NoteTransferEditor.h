#pragma once

#include "data/Records.h"
#include "masters/services/OpeningNotes.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TClickLabel;
class TDatePicker;

// Function codes and the note kind of the report links of "관련항목 >>".
inline constexpr int NoteDetailCode = 90101;
inline constexpr int NoteDueCode = 90201;
inline constexpr int NoteReceivableCode = 90301;
inline constexpr int NotePayableCode = 90401;
// TOpenRequest::Variant of the note register: received notes (its default) or issued ones.
inline constexpr int NoteDetailReceived = 0;
inline constexpr int NoteDetailIssued = 1;

// "어음이월": one opening note with its payment line and ledger row. On OK the note is saved; when that
// fails the editor stays open with what was typed.
class TfrmNoteTransferEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNoteTransferEditor(QWidget *parent = nullptr);

    // A new note: received, today, no number, amount "0", due today, no partner.
    void SetupNew();
    // The line's note; false (told) when it cannot be read or its date is no date.
    bool SetupEdit(const TOpeningNoteLine &line);
    // The partner step: the id is kept; the box shows the partner's short name, or is emptied.
    void SetPartner(int id);
    // The note as entered.
    TOpeningNote Entered() const;
    // The saved line's key (after OK).
    qint64 SavedPaymentId() const { return m_paymentId; }

    void btnFindBusiPartClick();
    void lblRelatedClick();
    void mnuNoteInfoClick();

    QRadioButton *rbReceived = nullptr;
    QRadioButton *rbIssued = nullptr;
    TDatePicker *eDate = nullptr;
    QLineEdit *eNoteNumber = nullptr;
    QLineEdit *eAmount = nullptr;
    TDatePicker *ePayDate = nullptr;
    QLineEdit *eBusiPart = nullptr;
    QToolButton *btnFindBusiPart = nullptr;
    TClickLabel *lblRelated = nullptr;
    QMenu *mnuRelated = nullptr;
    QAction *mnuNoteInfo = nullptr;
    QAction *mnuNoteDetail = nullptr;
    QAction *mnuNoteDue = nullptr;
    QAction *mnuNoteReceivable = nullptr;
    QAction *mnuNotePayable = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void eBusiPartEdited(const QString &text);
    void UpdateRelatedItems();

    qint64 m_paymentId = 0;
    TNoteRecord m_note;
    int m_partnerId = 0;
    TBusiPartRecord m_partner;
};
