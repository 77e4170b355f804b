/*
 * Builds the filter dialog of the tax bill list: two date pickers and a partner box on one
 * condition page, with OK and Cancel buttons. The public DateFrom, DateTo and BusiPart fields hold
 * the filter. The caller sets them before showing the dialog, showEvent copies them into the
 * controls, and the controls' signals write each edit straight back into the fields. An event
 * filter on the three input controls passes their keys to the shared condition key handling.
 */
#include "vouchers/windows/PublishTaxBillCondition.h"

#include "masters/windows/ConditionParts.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Partners picked with the find button exclude those whose PartnerRoll is '매입처'.
const QString CustomerFilter = QStringLiteral("PartnerRoll <> '매입처'");

} // namespace

TfrmPublishTaxbillCondition::TfrmPublishTaxbillCondition(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("frmPublishTaxbillCondition"));
    QWidget *page = MakeConditionPage(this, PageControl1, 284, 320);

    const TConditionRows rows{8, 240, 16, 240, 20, 8 + 220, 20};
    lblDate = rows.Label(page, QStringLiteral("검색기간"), QStringLiteral("lblDate"), 4);
    eDateFrom = new TDatePicker(DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(8, 20, 240, 20);
    eDateTo = new TDatePicker(DateTo, page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(8, 44, 240, 20);
    lblBusiPart = rows.Label(page, QStringLiteral("검색업체"), QStringLiteral("lblBusiPart"), 68);
    eBusiPart = rows.Edit(page, "eBusiPart", 84);
    eBusiPart->resize(220, 20);
    btnFindBusiPart = rows.PickButton(page, "btnFindBusiPart", 84);

    MakeConditionButtons(this, btnOk, btnCancel, "btnOk", "btnCancel", 284 - 8, 320 - 32);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    // The fields follow every date change at once, not only on accept.
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateTo = date; });
    connect(btnFindBusiPart, &QToolButton::clicked, this, &TfrmPublishTaxbillCondition::btnFindBusiPartClick);
    // Any text that differs from the picked partner's short name clears the record, so a typed
    // name never filters by itself. Once cleared, typing the same name again does not bring the
    // pick back, because the record's ShortName is then empty.
    connect(eBusiPart, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text != BusiPart.ShortName)
            BusiPart = TBusiPartRecord();
    });

    setTabOrder(eDateFrom, eDateTo);
    setTabOrder(eDateTo, eBusiPart);
    setTabOrder(eBusiPart, btnOk);
    setTabOrder(btnOk, btnCancel);
    // Only the three inputs are watched; the OK, Cancel and find buttons keep their own key
    // handling.
    for (QWidget *control : {static_cast<QWidget *>(eDateFrom), static_cast<QWidget *>(eDateTo),
                             static_cast<QWidget *>(eBusiPart)}) {
        control->installEventFilter(this);
        // The date edits type into an inner line edit, which sees the keys first.
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
}

void TfrmPublishTaxbillCondition::showEvent(QShowEvent *event)
{
    eDateFrom->setDate(DateFrom);
    eDateTo->setDate(DateTo);
    // A name shows only for a picked partner (PKId above zero), so an empty record leaves the box
    // empty.
    eBusiPart->setText(BusiPart.PKId > 0 ? BusiPart.ShortName : QString());
    QDialog::showEvent(event);
}

void TfrmPublishTaxbillCondition::btnFindBusiPartClick()
{
    TBusiPartRecord picked;
    // When the pick is cancelled, the current partner and the box text stay as they were.
    if (!RunConditionPick(
            [&picked] { return SelectBusiPart(QString(), CustomerFilter, QString(), true, picked); }))
        return;
    BusiPart = picked;
    eBusiPart->setText(picked.ShortName);
}

bool TfrmPublishTaxbillCondition::eventFilter(QObject *watched, QEvent *event)
{
    const auto next = [this] { focusNextChild(); };
    // When ConditionKey consumes the key, the event stops here. The pair ties the partner box to
    // its find button, and next moves focus on to the following child.
    if (ConditionKey(this, watched, event, next, {{eBusiPart, btnFindBusiPart}}))
        return true;
    return QDialog::eventFilter(watched, event);
}
