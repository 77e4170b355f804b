/*
 * Picks one related party from a list. SelectReceivePayEtcRef reads the matching rows first and
 * takes a single match at once unless forced; otherwise it passes the rows to the dialog. The
 * dialog's find action reads again with the same extra filter and the typed text, and FillGrid
 * rebuilds the grid from m_rows in the same order. Select copies the current row into m_picked,
 * relying on grid rows and m_rows lining up.
 */
#include "vouchers/windows/SelectReceivePayEtcRef.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/SelectList.h"
#include "vouchers/services/SelectReceivePayEtcRefList.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString Caption = QStringLiteral("관련항목 찾기");
constexpr int AliasWidth = 84;
constexpr int NameWidth = 165;

} // namespace

TfrmSelectReceivePayEtcRef::TfrmSelectReceivePayEtcRef(const QString &title, const QString &extraFilter,
                                                       const QString &search,
                                                       std::vector<TReceivePayEtcRef> rows, QWidget *parent)
    : TfrmPickDialog(parent)
    , m_extraFilter(extraFilter)
    , m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("frmSelectReceivePayEtcRef"));
    setWindowTitle(Caption);
    const int width =
        BuildFrame(title.isEmpty() ? QStringLiteral("관련항목을 선택하세요") : title, search,
                   {{QStringLiteral("코드"), AliasWidth}, {QStringLiteral("관련항목명"), NameWidth}},
                   QStringLiteral("관련항목"), QStringLiteral("lblShowAll"));
    // The dialog registers nothing itself: its related link stays disabled.
    lblRelated->setEnabled(false);
    // The width BuildFrame reports for its columns is used, but never less than 340.
    setFixedSize(qMax(340, width), 380);

    FillGrid();
    eFind->setFocus();
}

void TfrmSelectReceivePayEtcRef::FillGrid()
{
    m_model->removeRows(0, m_model->rowCount());
    for (const TReceivePayEtcRef &row : m_rows)
        m_model->appendRow({new QStandardItem(row.RefAlias), new QStandardItem(row.RefName)});
    // The first row is made current so that "선택" without a click takes it.
    if (!m_rows.empty())
        DataView->setCurrentIndex(m_model->index(0, 0));
    // With no rows the select button is disabled; btnSelectClick still guards the empty case for
    // keyboard paths.
    btnSelect->setEnabled(!m_rows.empty());
}

void TfrmSelectReceivePayEtcRef::actFindExecute()
{
    try {
        m_rows = ReadReceivePayEtcRefs(m_extraFilter, eFind->text());
    } catch (const EDatabaseError &e) {
        // A failed read empties the list, so the grid never shows rows of an earlier search after
        // an error.
        m_rows.clear();
        ShowPickReadError(e.Message(), Caption);
    }
    FillGrid();
    if (!m_rows.empty())
        DataView->setFocus();
}

void TfrmSelectReceivePayEtcRef::btnSelectClick()
{
    if (m_rows.empty()) {
        ShowNothingSelected();
        return;
    }
    const QModelIndex current = DataView->currentIndex();
    // Without a current index the first row is taken.
    const int row = current.isValid() ? current.row() : 0;
    m_picked = m_rows.at(size_t(row));
    accept();
}

bool SelectReceivePayEtcRef(const QString &title, const QString &extraFilter, const QString &search,
                            bool force, TReceivePayEtcRef &ref)
{
    // A database error here is not caught, so it reaches the caller, unlike the dialog's own find.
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
