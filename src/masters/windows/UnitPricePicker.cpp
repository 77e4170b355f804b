/*
 * Lets the user pick the unit price of a line. SelectUnitPrice reads the entries for a partner and
 * item, lists them in TfrmSelectUnitPrice and maps the picked row back to its entry; the
 * user-defined entry instead asks for a new price type name through TfrmNewPriceType. The table is
 * filled in list order, so a table row number is also the entry's index, which CurrentEntry and
 * the caller rely on.
 */
#include "masters/windows/UnitPricePicker.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both as the window title and as the caption of the read-error box.
const QString PickerCaption = QStringLiteral("단가선택");

} // namespace

TfrmSelectUnitPrice::TfrmSelectUnitPrice(const QList<TUnitPriceEntry> &entries, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectUnitPrice"));
    setWindowTitle(PickerCaption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    lblPrompt = new QLabel(QStringLiteral("적용할 단가를 선택하세요."), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));

    DataView = new QTableWidget(int(entries.size()), 2, this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setHorizontalHeaderLabels({QStringLiteral("단가종류"), QStringLiteral("금액")});
    // The amount header is right-aligned to match the amount cells below it.
    DataView->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DataView->verticalHeader()->hide();
    // Rows fit the font with 4 pixels to spare but are never under 18: a font height of 12 gives
    // 18, 16 gives 20.
    DataView->verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setTabKeyNavigation(false);
    // The amount column starts at 65 but stretches to fill whatever width is left of the 300-pixel
    // dialog.
    DataView->setColumnWidth(0, 183);
    DataView->setColumnWidth(1, 65);
    DataView->horizontalHeader()->setStretchLastSection(true);
    // Fetched once and applied to every amount in the loop.
    const QString format = AmountDisplayFormat();
    for (int row = 0; row < int(entries.size()); ++row) {
        const TUnitPriceEntry &entry = entries.at(row);
        DataView->setItem(row, 0, new QTableWidgetItem(entry.Description));
        auto *price = new QTableWidgetItem(FormatFigure(format, entry.Price));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DataView->setItem(row, 1, price);
    }
    DataView->installEventFilter(this);
    // Only a double click on a cell accepts; one outside the rows gives an invalid index.
    connect(DataView, &QTableWidget::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });

    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // As the default button, "선택" takes Enter when the focus is outside the list and no other
    // button claims it.
    btnSelect->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(DataView, 1);
    layout->addLayout(buttons);
    resize(300, 260);

    // An empty list has no current row, so CurrentEntry gives -1 and an accepted dialog picks
    // nothing.
    if (!entries.isEmpty())
        DataView->setCurrentCell(0, 0);
    DataView->setFocus();
}

int TfrmSelectUnitPrice::CurrentEntry() const
{
    // Valid as an index into the entries because rows were filled in their order.
    return DataView->currentRow();
}

bool TfrmSelectUnitPrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DataView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the list accepts at once, even with no current row; SelectUnitPrice checks the
        // range.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmNewPriceType::TfrmNewPriceType(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewPriceType"));
    setWindowTitle(QStringLiteral("사용자정의 단가"));
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *prompt = new QLabel(QStringLiteral("새로운 단가 이름을 입력하세요."), this);
    eName = new QLineEdit(this);
    eName->setObjectName(QStringLiteral("eName"));
    // The books keep a price type name to this length; a longer one would come back cut.
    eName->setMaxLength(PriceTypeLength);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(eName);
    layout->addWidget(TDialogs::MakeOkCancelButtons(this));
    // Fixed width of 260; the height is just what the prompt, box and buttons need.
    resize(260, layout->sizeHint().height());
    eName->setFocus();
}

QString TfrmNewPriceType::Name() const
{
    return eName->text();
}

void AskNewPriceType(QString &name)
{
    // Cleared first so a cancel leaves the name empty, which is how callers tell it apart.
    name.clear();
    TfrmNewPriceType dialog(QApplication::activeWindow());
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = dialog.windowTitle();
    request.text = QStringLiteral("새로운 단가 이름을 입력하세요.");
    // The request describes the prompt; the lambda reads the name typed into this dialog.
    const TDialogAnswer answer = TDialogs::RunInput(request, dialog, [&dialog] { return dialog.Name(); });
    if (answer.button == TDialogs::Ok)
        name = answer.value.left(PriceTypeLength);
}

bool SelectUnitPrice(int busiPartId, int itemId, QString &priceType, Currency &price)
{
    QList<TUnitPriceEntry> entries;
    // A read error is shown as critical and gives false, with both outputs untouched.
    try {
        entries = UnitPriceEntries(busiPartId, itemId);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), PickerCaption, TDialogs::Critical);
        return false;
    }
    int picked = -1;
    {
        TfrmSelectUnitPrice dialog(entries, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        picked = dialog.CurrentEntry();
    }
    // Covers -1 from an empty list or no current row.
    if (picked < 0 || picked >= entries.size())
        return false;
    const TUnitPriceEntry &entry = entries.at(picked);
    // Any ordinary entry returns its own type and price unchanged.
    if (entry.PriceType != UserDefinedPriceType) {
        priceType = entry.PriceType;
        price = entry.Price;
        return true;
    }
    QString name;
    AskNewPriceType(name);
    // An empty name means cancelled or left blank; both outputs stay as they were.
    if (name.isEmpty())
        return false;
    priceType = name;
    // A new type starts with a default Currency.
    price = Currency();
    return true;
}
