/*
 * Adds a name field and a fee-rate field to the record editor frame and fills the frame's hooks:
 * the header texts, clearing, loading from the current row, and writing through SaveCreditCard.
 * The free functions open the editor either on a list's record set or on a new set of its own over
 * the creditcard table, which is what the pick dialogs use.
 */
#include "masters/windows/CreditCardEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/CreditCards.h"
#include "masters/services/RecordSet.h"
#include "services/Common.h"
#include "services/Companion.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>

namespace {

const QString Table = QStringLiteral("creditcard");

} // namespace

TfrmCreditCardEditor::TfrmCreditCardEditor(TRecordSet &records, QWidget *parent)
    : TfrmRecordEditor(records, TMasterKind::CreditCard, parent)
{
    setWindowTitle(QStringLiteral("신용카드 등록정보"));
    // 5007 is the same help context that the card list uses.
    HelpShortcut(this, 5007);

    eName = new QLineEdit(GeneralPage());
    eName->setObjectName(QStringLiteral("eName"));
    eName->setMinimumWidth(240);
    AddGeneralRow(QStringLiteral("신용카드명"), eName);

    eFeeRate = new QLineEdit(GeneralPage());
    eFeeRate->setObjectName(QStringLiteral("eFeeRate"));
    eFeeRate->setFixedWidth(80);
    eFeeRate->setAlignment(Qt::AlignRight);
    AddGeneralRow(QStringLiteral("수수료율(%)"), eFeeRate);
    // An empty stretching row after the last field keeps the fields at the top of the page.
    GeneralGrid()->setRowStretch(GeneralGrid()->rowCount(), 1);

    SetFields({eName, eFeeRate});
}

QString TfrmCreditCardEditor::NewRecordHeader() const
{
    return QStringLiteral("새 신용카드");
}

QString TfrmCreditCardEditor::RecordHeader() const
{
    return Records().Text(QStringLiteral("Name"));
}

QString TfrmCreditCardEditor::QuestionCaption() const
{
    return QStringLiteral("신용카드정보");
}

void TfrmCreditCardEditor::ClearFields()
{
    eName->clear();
    eFeeRate->clear();
}

void TfrmCreditCardEditor::LoadFields()
{
    eName->setText(Records().Text(QStringLiteral("Name")));
    const QVariant rate = Records().Value(QStringLiteral("FeeRate"));
    // A null rate shows as an empty field rather than as 0.
    eFeeRate->setText(rate.isNull() ? QString() : FeeRateText(rate.toDouble()));
}

qint64 TfrmCreditCardEditor::WriteRecord(bool append)
{
    try {
        // The alias field belongs to the frame; the save returns the record's key.
        return SaveCreditCard(Records(), append, {eAlias->text(), eName->text(), eFeeRate->text()});
    } catch (const EInvalidFeeRate &e) {
        TDialogs::MessageBox(e.Message(), QuestionCaption(), TDialogs::Warning);
        eFeeRate->setFocus();
        eFeeRate->selectAll();
        return 0;
    }
}

// --- entry procedures ---

int NewCreditCard(TRecordSet &records)
{
    TfrmCreditCardEditor editor(records, QApplication::activeWindow());
    return editor.ExecNew();
}

int EditCreditCard(TRecordSet &records)
{
    // RecNo 0 means there is no current row, so nothing opens.
    if (records.RecNo() == 0)
        return QDialog::Rejected;
    TfrmCreditCardEditor editor(records, QApplication::activeWindow());
    return editor.ExecEdit();
}

bool DeleteCreditCard(TRecordSet &records)
{
    // The question is asked only when there is a row; a database error is shown and counts as not
    // deleted.
    if (records.RecNo() == 0 || !ConfirmDelete())
        return false;
    try {
        DeleteCreditCardRecord(records);
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
    return true;
}

int NewCreditCardStandalone()
{
    // The editor gets a record set of its own over the whole table; if opening it fails, 0 is
    // returned and no dialog is shown.
    TRecordSet records(Table);
    if (!OpenRecordSet(records))
        return 0;
    TfrmCreditCardEditor editor(records, QApplication::activeWindow());
    editor.ExecNew();
    // The modal result is ignored; the last saved key, narrowed to int, tells the caller what was
    // saved.
    return int(editor.LastSavedKey());
}

bool EditCreditCardById(int id)
{
    TRecordSet records(Table);
    // The editor opens only when the set has a row with that key.
    if (!OpenRecordSet(records) || !records.LocateKey(id))
        return false;
    TfrmCreditCardEditor editor(records, QApplication::activeWindow());
    editor.ExecEdit();
    return true;
}
