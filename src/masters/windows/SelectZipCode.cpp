/*
 * Postal-code lookup over a file read once: every row stays in m_rows, and m_shown holds the
 * indices of the rows the current search lets through. TZipCodeModel refers to both vectors rather
 * than copying them, so after m_shown is reassigned the dialog calls Reset to make the view
 * re-read it. btnFindClick refilters and moves the focus; eventFilter routes the keys of the
 * search box and the list and enables "선택" only while the list has the focus and holds rows.
 * SelectZipCodeFrom loads the file, runs the dialog and, on acceptance, returns the chosen row's
 * search text and postal code.
 */
#include "masters/windows/SelectZipCode.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The shown rows of the postal table: the postal code and the whole address.
class TZipCodeModel : public QAbstractTableModel
{
public:
    // Both vectors are the dialog's members, so reassigning the dialog's m_shown changes what this
    // model reports.
    TZipCodeModel(const std::vector<TZipCodeRow> &rows, const std::vector<int> &shown, QObject *parent)
        : QAbstractTableModel(parent)
        , m_rows(rows)
        , m_shown(shown)
    {}

    // The caller has already changed m_shown; the reset only tells attached views to query the row
    // count and data again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat table: no index has children.
        return parent.isValid() ? 0 : int(m_shown.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 2;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Shown row to stored row: with m_shown {4, 9}, row 1 reads m_rows[9].
        const TZipCodeRow &row = m_rows.at(size_t(m_shown.at(size_t(index.row()))));
        return index.column() == 0 ? row.ZipCode : ZipDisplayAddress(row);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Section 0 is the postal code, any other section the address.
        return section == 0 ? QStringLiteral("우편번호") : QStringLiteral("주소");
    }

private:
    const std::vector<TZipCodeRow> &m_rows;
    const std::vector<int> &m_shown;
};

TfrmSelectZipCode::TfrmSelectZipCode(std::vector<TZipCodeRow> rows, QWidget *parent)
    : QDialog(parent)
    , m_rows(std::move(rows))
    , m_shown(FilterZipCodes(m_rows, QString()))
{
    setObjectName(QStringLiteral("frmSelectZipCode"));
    setWindowTitle(QStringLiteral("우편번호 찾기"));
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    lblPrompt = new QLabel(QStringLiteral("우편번호를 찾을 주소를 선택하세요."), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));

    pnlFind = new QFrame(this);
    pnlFind->setObjectName(QStringLiteral("pnlFind"));
    // Lets a click anywhere on the search panel put the focus in the search box.
    pnlFind->installEventFilter(this);
    lblFind = new TClickLabel(QStringLiteral("검색:"), pnlFind);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    connect(lblFind, &TClickLabel::clicked, this, &TfrmSelectZipCode::FocusSearchBox);
    eFind = new QLineEdit(pnlFind);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->installEventFilter(this);
    btnFind = new QToolButton(pnlFind);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setText(QStringLiteral("찾기"));
    // Clicking "찾기" leaves the focus where it is; btnFindClick then moves it itself.
    btnFind->setFocusPolicy(Qt::NoFocus);
    connect(btnFind, &QToolButton::clicked, this, &TfrmSelectZipCode::btnFindClick);
    lblAll = new TClickLabel(QStringLiteral("<u>전체보기</u>"), pnlFind);
    lblAll->setObjectName(QStringLiteral("lblAll"));
    connect(lblAll, &TClickLabel::clicked, this, &TfrmSelectZipCode::lblAllClick);
    auto *findRow = new QHBoxLayout(pnlFind);
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(lblFind);
    findRow->addWidget(eFind, 1);
    findRow->addWidget(btnFind);
    findRow->addSpacing(8);
    findRow->addWidget(lblAll);

    m_model = new TZipCodeModel(m_rows, m_shown, this);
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
    DataView->setColumnWidth(0, 80);
    DataView->installEventFilter(this);
    // Goes through ChooseIfEnabled, so a double click does nothing while "선택" is disabled.
    connect(DataView, &QTableView::doubleClicked, this, &TfrmSelectZipCode::ChooseIfEnabled);

    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setAutoDefault(false);
    // Stays disabled until the list gets the focus with rows in it; the focus starts in the search
    // box.
    btnSelect->setEnabled(false);
    connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(pnlFind);
    layout->addWidget(DataView, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    // With no rows at all the list has no current row and Chosen() gives nullptr.
    if (!m_shown.empty())
        DataView->setCurrentIndex(m_model->index(0, 0));
    eFind->setFocus();
}

void TfrmSelectZipCode::btnFindClick()
{
    {
        // The wait cursor lasts only for the filtering and the reset, ending before the focus
        // moves.
        const TWaitCursor wait;
        m_shown = FilterZipCodes(m_rows, eFind->text());
        // The reset drops the current index, which is why the first row is made current again
        // below.
        m_model->Reset();
    }
    // No match: the search box gets the focus back with its text selected, ready to be retyped.
    if (m_shown.empty()) {
        FocusSearchBox();
        return;
    }
    // Focusing the list also enables "선택" through the focus-in handling in eventFilter.
    DataView->setCurrentIndex(m_model->index(0, 0));
    DataView->setFocus();
}

void TfrmSelectZipCode::Start(const QString &address)
{
    // An empty address keeps the full list the constructor built.
    if (!address.isEmpty()) {
        eFind->setText(address);
        btnFindClick();
    }
    // Overrides the list focus btnFindClick gives after a search, so the dialog always opens in
    // the search box.
    eFind->setFocus();
}

void TfrmSelectZipCode::lblAllClick()
{
    eFind->clear();
    btnFindClick();
}

const TZipCodeRow *TfrmSelectZipCode::Chosen() const
{
    // No current index gives -1, which this check turns into nullptr.
    const int row = DataView->currentIndex().row();
    if (row < 0 || row >= int(m_shown.size()))
        return nullptr;
    return &m_rows.at(size_t(m_shown.at(size_t(row))));
}

void TfrmSelectZipCode::ChooseIfEnabled()
{
    if (btnSelect->isEnabled() && Chosen())
        accept();
}

void TfrmSelectZipCode::FocusSearchBox()
{
    eFind->setFocus();
    eFind->selectAll();
}

bool TfrmSelectZipCode::eventFilter(QObject *watched, QEvent *event)
{
    // "선택" follows the focus: disabled in the search box, enabled in the list only when it holds
    // rows.
    if (event->type() == QEvent::FocusIn) {
        if (watched == eFind)
            btnSelect->setEnabled(false);
        else if (watched == DataView)
            btnSelect->setEnabled(!m_shown.empty());
    } else if (event->type() == QEvent::MouseButtonPress && watched == pnlFind) {
        FocusSearchBox();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == eFind) {
            switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter in the search box searches; returning true keeps the dialog from handling
                // the key as well.
                btnFindClick();
                return true;
            case Qt::Key_Down:
                // Down leaves the search box for the list without moving its current row.
                DataView->setFocus();
                return true;
            // Escape is consumed and cancels the dialog from the search box as from the list.
            case Qt::Key_Escape:
                reject();
                return true;
            default:
                break;
            }
        } else if (watched == DataView) {
            switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter in the list picks only when "선택" is enabled and there is a current row.
                ChooseIfEnabled();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            // F3 in the list searches again with the box's present text; F6 returns to the box.
            case Qt::Key_F3:
                btnFindClick();
                return true;
            case Qt::Key_F6:
                FocusSearchBox();
                return true;
            default:
                break;
            }
        }
    }
    // Any other event or watched object gets the standard handling.
    return QDialog::eventFilter(watched, event);
}

bool SelectZipCodeFrom(const QString &file, QString &address, QString &zipCode)
{
    // Cleared first so any false return leaves no postal code; address changes only on success.
    zipCode.clear();
    std::vector<TZipCodeRow> rows;
    try {
        rows = LoadZipCodes(file);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), QStringLiteral("우편번호 찾기"), TDialogs::Warning);
        return false;
    }
    TfrmSelectZipCode form(std::move(rows), QApplication::activeWindow());
    form.Start(address);
    // Accepted without a current row also counts as no choice.
    if (form.exec() != QDialog::Accepted || !form.Chosen())
        return false;
    // The address becomes the row's search text, not the two-column display address.
    address = ZipSearchText(*form.Chosen());
    zipCode = form.Chosen()->ZipCode;
    return true;
}

bool SelectZipCode(QString &address, QString &zipCode)
{
    // The same lookup over the default postal file.
    return SelectZipCodeFrom(ZipCodeFile(), address, zipCode);
}
