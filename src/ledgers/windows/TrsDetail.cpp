#include "ledgers/windows/TrsDetail.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int Left = 8;

bool EditConditions(TReportConditions &conditions, int &trsType)
{
    TfrmTrsDetailCondition dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("종합전표현황"));
    dialog.DateFrom = conditions.DateFrom;
    dialog.DateTo = conditions.DateTo;
    dialog.BpFrom = conditions.BpFrom;
    dialog.BpTo = conditions.BpTo;
    dialog.SetTrsType(trsType);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    conditions.DateFrom = dialog.DateFrom;
    conditions.DateTo = dialog.DateTo;
    conditions.BpFrom = dialog.BpFrom;
    conditions.BpTo = dialog.BpTo;
    trsType = dialog.TrsType();
    return true;
}

TReportDescriptor Report(const std::shared_ptr<int> &trsType)
{
    TReportDescriptor report = TrsDetailReport(trsType);
    report.EditConditions = [trsType](TReportConditions &conditions) {
        return EditConditions(conditions, *trsType);
    };
    return report;
}

// A pick that fails on the database tells the user and picks nothing.
bool PickPartner(QLineEdit *edit, TBusiPartRecord &partner)
{
    TBusiPartRecord picked;
    try {
        if (!SelectBusiPart(QString(), QString(), QString(), true, picked))
            return false;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), QApplication::applicationName(), TDialogs::Critical);
        return false;
    }
    partner = picked;
    edit->setText(partner.ShortName);
    return true;
}

} // namespace

TfrmTrsDetail::TfrmTrsDetail(QWidget *parent)
    : TfrmTrsDetail(std::make_shared<int>(0), parent)
{}

TfrmTrsDetail::TfrmTrsDetail(std::shared_ptr<int> trsType, QWidget *parent)
    : TfrmReport(Report(trsType), parent)
    , m_trsType(std::move(trsType))
{}

TfrmTrsDetailCondition::TfrmTrsDetailCondition(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
    , DateTo(QDate::currentDate())
{
    setObjectName(QStringLiteral("TfrmTrsDetailCondition"));
    setFixedSize(284, 320);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 276, 276);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("검색조건"));
    const auto label = [page](const QString &text, const char *name, int top) {
        auto *l = new QLabel(text, page);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(Left, top, 240, 18);
        return l;
    };
    const auto date = [page](const char *name, int top) {
        auto *e = new TDatePicker(QDate::currentDate(), page);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(Left, top, 240, 22);
        return e;
    };
    const auto edit = [page](const char *name, int top) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(Left, top, 220, 22);
        return e;
    };
    const auto button = [page](const char *name, int top) {
        auto *b = new QToolButton(page);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        b->setGeometry(Left + 222, top, 22, 22);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    lblDateFrom = label(QStringLiteral("검색기간"), "lblDateFrom", 6);
    eDateFrom = date("eDateFrom", 26);
    eDateTo = date("eDateTo", 52);
    lblBp = label(QStringLiteral("검색업체"), "lblBp", 84);
    eBpFrom = edit("eBpFrom", 104);
    btnFindBpFrom = button("btnFindBpFrom", 104);
    eBpTo = edit("eBpTo", 130);
    btnFindBpTo = button("btnFindBpTo", 130);
    lblTrsType = label(QStringLiteral("거래구분"), "lblTrsType", 162);
    eTrsType = new QComboBox(page);
    eTrsType->setObjectName(QStringLiteral("eTrsType"));
    eTrsType->setGeometry(Left, 182, 240, 22);
    for (const TTrsTypeEntry &entry : TrsTypeEntries)
        eTrsType->addItem(QString::fromUtf8(entry.Caption), entry.Type);
    eTrsType->setCurrentIndex(0);

    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setGeometry(284 - Left - 2 * 75 - 6, 288, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(284 - Left - 75, 288, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &d) { DateFrom = d; });
    connect(eDateTo, &QDateEdit::dateChanged, this, [this](const QDate &d) { DateTo = d; });
    connect(btnFindBpFrom, &QToolButton::clicked, this, &TfrmTrsDetailCondition::btnFindBpFromClick);
    connect(btnFindBpTo, &QToolButton::clicked, this, &TfrmTrsDetailCondition::btnFindBpToClick);
    connect(eBpFrom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpFrom.ShortName)
            BpFrom.PKId = 0;
    });
    connect(eBpTo, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != BpTo.ShortName)
            BpTo.PKId = 0;
    });
    for (QWidget *w : std::initializer_list<QWidget *>{eDateFrom, eDateTo, eBpFrom, eBpTo, eTrsType})
        w->installEventFilter(this);
}

void TfrmTrsDetailCondition::SetTrsType(int trsType)
{
    const int index = eTrsType->findData(trsType);
    if (index >= 0)
        eTrsType->setCurrentIndex(index);
}

int TfrmTrsDetailCondition::TrsType() const
{
    return eTrsType->currentIndex() >= 0 ? eTrsType->currentData().toInt() : 0;
}

void TfrmTrsDetailCondition::btnFindBpFromClick()
{
    if (PickPartner(eBpFrom, BpFrom)) {
        BpTo = BpFrom;
        eBpTo->setText(BpTo.ShortName);
    }
}

void TfrmTrsDetailCondition::btnFindBpToClick()
{
    PickPartner(eBpTo, BpTo);
}

void TfrmTrsDetailCondition::showEvent(QShowEvent *event)
{
    const QDate from = DateFrom, to = DateTo;
    const TBusiPartRecord bpFrom = BpFrom, bpTo = BpTo;
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    eBpFrom->setText(bpFrom.PKId > 0 ? bpFrom.ShortName : QString());
    eBpTo->setText(bpTo.PKId > 0 ? bpTo.ShortName : QString());
    BpFrom = bpFrom;
    BpTo = bpTo;
    eDateFrom->setFocus();
    QDialog::showEvent(event);
}

bool TfrmTrsDetailCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F12 && watched == eBpFrom) {
            btnFindBpFromClick();
            return true;
        }
        if (key == Qt::Key_F12 && watched == eBpTo) {
            btnFindBpToClick();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmTrsDetail *ShowTrsDetail()
{
    if (PermissionDenied(TrsDetailCode, false))
        return nullptr;
    auto *form = new TfrmTrsDetail;
    form->Conditions() = TodayConditions();
    return form->Open() ? form : nullptr;
}
