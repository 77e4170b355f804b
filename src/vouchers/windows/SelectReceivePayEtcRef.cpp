#include "vouchers/windows/SelectReceivePayEtcRef.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "services/Common.h"
#include "vouchers/services/SelectReceivePayEtcRefList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("관련항목 찾기");
const QString NothingSelected =
    QStringLiteral("선택된 항목이 없습니다.\n\n찾는 항목이 목록에 없다면, '관련항목'에서 "
                   "신규 항목을\n등록할 수 있습니다.");
constexpr int AliasWidth = 84;
constexpr int NameWidth = 165;

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmSelectReceivePayEtcRef::TfrmSelectReceivePayEtcRef(const QString &title, const QString &extraFilter,
                                                       const QString &search,
                                                       std::vector<TReceivePayEtcRef> rows, QWidget *parent)
    : QDialog(parent)
    , m_extraFilter(extraFilter)
    , m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("frmSelectReceivePayEtcRef"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    lblPrompt = new QLabel(title.isEmpty() ? QStringLiteral("관련항목을 선택하세요") : title, this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);

    auto *findLabel = new QLabel(QStringLiteral("검색:"), this);
    eFind = new QLineEdit(search, this);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->installEventFilter(this);
    findLabel->setBuddy(eFind);
    btnFind = new QToolButton(this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setText(QStringLiteral("찾기"));
    btnFind->setFocusPolicy(Qt::NoFocus);
    connect(btnFind, &QToolButton::clicked, this, &TfrmSelectReceivePayEtcRef::actFindExecute);
    lblShowAll = new TClickLabel(QStringLiteral("<u>전체보기</u>"), this);
    lblShowAll->setObjectName(QStringLiteral("lblShowAll"));
    connect(lblShowAll, &TClickLabel::clicked, this, &TfrmSelectReceivePayEtcRef::lblShowAllClick);
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TfrmSelectReceivePayEtcRef::actFindExecute);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("코드"), QStringLiteral("관련항목명")});
    DataView = new QTableView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setModel(m_model);
    DataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    DataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataView->setTabKeyNavigation(false);
    DataView->verticalHeader()->hide();
    DataView->verticalHeader()->setDefaultSectionSize(20);
    DataView->horizontalHeader()->setStretchLastSection(true);
    DataView->horizontalHeader()->setHighlightSections(false);
    DataView->setColumnWidth(0, AliasWidth);
    DataView->setColumnWidth(1, NameWidth);
    DataView->installEventFilter(this);
    connect(DataView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            btnSelectClick();
    });

    // The dialog registers nothing itself: its related link stays disabled.
    lblRelated = new TClickLabel(QStringLiteral("<u>관련항목</u>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    lblRelated->setEnabled(false);
    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setAutoDefault(false);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectReceivePayEtcRef::btnSelectClick);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(eFind, 1);
    findRow->addWidget(btnFind);
    findRow->addSpacing(8);
    findRow->addWidget(lblShowAll);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblRelated);
    bottom->addStretch();
    bottom->addWidget(btnSelect);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(findRow);
    layout->addWidget(DataView, 1);
    layout->addLayout(bottom);

    const int frame = 2 * DataView->frameWidth() + DataView->verticalScrollBar()->sizeHint().width();
    setFixedSize(qMax(340, AliasWidth + NameWidth + frame + layout->contentsMargins().left() +
                               layout->contentsMargins().right()),
                 380);

    FillGrid();
    eFind->setFocus();
}

void TfrmSelectReceivePayEtcRef::FillGrid()
{
    m_model->removeRows(0, m_model->rowCount());
    for (const TReceivePayEtcRef &row : m_rows)
        m_model->appendRow({new QStandardItem(row.RefAlias), new QStandardItem(row.RefName)});
    if (!m_rows.empty())
        DataView->setCurrentIndex(m_model->index(0, 0));
    btnSelect->setEnabled(!m_rows.empty());
}

void TfrmSelectReceivePayEtcRef::actFindExecute()
{
    try {
        m_rows = ReadReceivePayEtcRefs(m_extraFilter, eFind->text());
    } catch (const EDatabaseError &e) {
        m_rows.clear();
        TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             Caption, TDialogs::Critical);
    }
    FillGrid();
    if (!m_rows.empty())
        DataView->setFocus();
}

void TfrmSelectReceivePayEtcRef::lblShowAllClick()
{
    eFind->clear();
    actFindExecute();
}

void TfrmSelectReceivePayEtcRef::btnSelectClick()
{
    if (m_rows.empty()) {
        TDialogs::MessageBox(NothingSelected, QString(), TDialogs::NoIcon, TDialogs::Ok);
        return;
    }
    const QModelIndex current = DataView->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    m_picked = m_rows.at(size_t(row));
    accept();
}

bool TfrmSelectReceivePayEtcRef::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == DataView || watched == eFind)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (IsEnter(key)) {
            if (watched == DataView)
                btnSelectClick();
            else
                actFindExecute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool SelectReceivePayEtcRef(const QString &title, const QString &extraFilter, const QString &search,
                            bool force, TReceivePayEtcRef &ref)
{
    std::vector<TReceivePayEtcRef> rows = ReadReceivePayEtcRefs(extraFilter, search);
    if (!force && rows.size() == 1) {
        ref = rows.front();
        return true;
    }
    TfrmSelectReceivePayEtcRef dialog(title, extraFilter, search, std::move(rows),
                                      QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ref = dialog.Picked();
    return true;
}
