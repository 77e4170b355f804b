/*
 * Lists and picks account names of the other receivables and payables. ReceivePayEtcAccNames runs
 * the search query. When not forced, SelectReceivePayEtcAcc takes a lone match at once; otherwise
 * it opens the dialog, which fills its one-column list from the same query. The dialog keeps the
 * text of its last search in m_searched. Its key filter uses that text to decide whether Enter in
 * the search box searches again or takes the highlighted row.
 */
#include "ledgers/windows/SelectReceivePayEtcAcc.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

QStringList ReceivePayEtcAccNames(const QString &extraFilter, const QString &search)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select distinct groupname from inoutaccount"));
    // Matching ignores case and finds the text anywhere in the name: search "Cash" becomes the
    // pattern "%cash%", and an empty search gives "%%", which matches every name.
    st.AddLine(QStringLiteral("where (acct>0 and acct<5) and lower(groupname) like :pattern:"));
    st.SetString(QStringLiteral(":pattern:"), QLatin1Char('%') + search.toLower() + QLatin1Char('%'));
    if (!extraFilter.isEmpty())
        st.AddLine(QStringLiteral("and (%1)").arg(extraFilter.toLower()));
    st.AddLine(QStringLiteral("order by groupname"));
    QStringList names;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q))
        names << q->value(0).toString();
    return names;
}

bool SelectReceivePayEtcAcc(const QString &title, const QString &extraFilter, const QString &search,
                            bool force, QString &accName)
{
    // The query runs here only when not forced. Exactly one name is taken without a dialog; zero
    // or several names open the dialog, which queries again.
    if (!force) {
        const QStringList names = ReceivePayEtcAccNames(extraFilter, search);
        if (names.size() == 1) {
            accName = names.first();
            return true;
        }
    }
    TfrmSelectReceivePayEtcAcc dialog(title, extraFilter, search, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    accName = dialog.Picked();
    return true;
}

TfrmSelectReceivePayEtcAcc::TfrmSelectReceivePayEtcAcc(const QString &title, const QString &extraFilter,
                                                       const QString &search, QWidget *parent)
    : QDialog(parent)
    , m_extraFilter(extraFilter)
{
    setObjectName(QStringLiteral("TfrmSelectReceivePayEtcAcc"));
    setWindowTitle(QStringLiteral("계정 찾기"));
    lblTitle = new QLabel(title.isEmpty() ? QStringLiteral("계정을 선택하세요.") : title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(8, 8, 284, 18);
    eFind = new QLineEdit(search, this);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setGeometry(8, 30, 160, 24);
    btnFind = new QPushButton(QStringLiteral("찾기"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setGeometry(172, 30, 56, 24);
    btnShowAll = new QPushButton(QStringLiteral("전체보기"), this);
    btnShowAll->setObjectName(QStringLiteral("btnShowAll"));
    btnShowAll->setGeometry(232, 30, 68, 24);
    DataView = new QTableView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setGeometry(8, 60, 292, 240);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->verticalHeader()->hide();
    m_model = new QStandardItemModel(0, 1, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("계정명")});
    DataView->setModel(m_model);
    DataView->setColumnWidth(0, 250);
    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setGeometry(144, 308, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setGeometry(225, 308, 75, 25);
    setFixedSize(308, 341);

    connect(btnFind, &QPushButton::clicked, this, &TfrmSelectReceivePayEtcAcc::actFindExecute);
    connect(btnShowAll, &QPushButton::clicked, this, &TfrmSelectReceivePayEtcAcc::btnShowAllClick);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectReceivePayEtcAcc::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DataView, &QTableView::doubleClicked, this, &TfrmSelectReceivePayEtcAcc::btnSelectClick);
    eFind->installEventFilter(this);
    DataView->installEventFilter(this);

    // m_searched is set to the initial search, so Enter in the untouched box takes the first row
    // instead of searching again.
    Fill(ReceivePayEtcAccNames(m_extraFilter, search));
    m_searched = search;
    eFind->setFocus();
}

void TfrmSelectReceivePayEtcAcc::Fill(const QStringList &names)
{
    // The list is rebuilt from scratch. The first row is made current so Select or Enter works at
    // once, and Select is disabled when nothing was found.
    m_model->removeRows(0, m_model->rowCount());
    for (const QString &name : names)
        m_model->appendRow(new QStandardItem(name));
    if (!names.isEmpty())
        DataView->setCurrentIndex(m_model->index(0, 0));
    btnSelect->setEnabled(!names.isEmpty());
}

void TfrmSelectReceivePayEtcAcc::actFindExecute()
{
    // Records the box text of this search for the Enter rule in eventFilter.
    m_searched = eFind->text();
    try {
        Fill(ReceivePayEtcAccNames(m_extraFilter, eFind->text()));
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), windowTitle(), TDialogs::Critical);
        return;
    }
    if (m_model->rowCount() > 0)
        DataView->setFocus();
}

void TfrmSelectReceivePayEtcAcc::btnShowAllClick()
{
    // Clearing the box first makes the search pattern match every name.
    eFind->clear();
    actFindExecute();
}

void TfrmSelectReceivePayEtcAcc::btnSelectClick()
{
    const QModelIndex current = DataView->currentIndex();
    // Reached with an empty list or no current row; the message is shown and the dialog stays
    // open.
    if (m_model->rowCount() == 0 || !current.isValid()) {
        TDialogs::MessageBox(
            QStringLiteral("선택된 항목이 없습니다.\n\n찾는 항목이 목록에 없다면, '관련항목'에서 "
                           "신규 항목을\n등록할 수 있습니다."),
            QString(), TDialogs::Information);
        return;
    }
    m_picked = m_model->item(current.row(), 0)->text();
    accept();
}

bool TfrmSelectReceivePayEtcAcc::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter in the box takes the highlighted row when the list already shows what the box holds.
        const bool searched = eFind->text() == m_searched && m_model->rowCount() > 0;
        // F3 always searches. Enter in the box searches when its text differs from the last search
        // or the list is empty. For example, typing "ca" then Enter searches, and a second Enter
        // with "ca" unchanged selects the highlighted row.
        if (key == Qt::Key_F3 || (enter && watched == eFind && !searched)) {
            actFindExecute();
            return true;
        }
        // Enter in the list, or in the box after a matching search, selects and is consumed.
        if (enter && (watched == DataView || watched == eFind)) {
            btnSelectClick();
            return true;
        }
        // Escape on any watched control cancels the dialog.
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
