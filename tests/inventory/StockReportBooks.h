#pragma once

// What the stock report tests share: movements written as the vouchers write them, and the grid as the
// user reads it.

#include "Fixtures.h"
#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "print/GridColumns.h"
#include "services/ReportConditions.h"
#include "windows/ReportWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QStringList>
#include <QTableView>

#include <functional>

namespace StockBooks {

// One stock movement, written by AddMove; the fields after the value are optional.
struct TMove
{
    TMove(const QString &date, int transactId, int itemId, double in, double out, double value,
          const QString &invType = QString(), const QString &invType2 = QString(), double unitPrice = 0,
          double supply = 0, double tax = 0, int state = 0, int itemNo = 1)
        : Date(date)
        , TransactId(transactId)
        , ItemId(itemId)
        , In(in)
        , Out(out)
        , Value(value)
        , InvType(invType)
        , InvType2(invType2)
        , UnitPrice(unitPrice)
        , Supply(supply)
        , Tax(tax)
        , State(state)
        , ItemNo(itemNo)
    {}

    QString Date;
    int TransactId;
    int ItemId;
    double In;
    double Out;
    double Value;
    QString InvType;
    QString InvType2;
    double UnitPrice;
    double Supply;
    double Tax;
    int State;
    int ItemNo;
};

// Returns the movement's key.
inline int AddMove(const TMove &move)
{
    TInventoryLine line;
    line.TransactDate = move.Date;
    line.TransactId = move.TransactId;
    line.ItemNo = move.ItemNo;
    line.ItemId = move.ItemId;
    line.InvType = move.InvType;
    line.InvType2 = move.InvType2;
    line.QuantityIn = Currency::fromDouble(move.In);
    line.QuantityOut = Currency::fromDouble(move.Out);
    line.UnitPrice = Currency::fromDouble(move.UnitPrice);
    line.SupplyPrice = Currency::fromDouble(move.Supply);
    line.Tax = Currency::fromDouble(move.Tax);
    line.StockValue = Currency::fromDouble(move.Value);
    line.StockValueState = move.State;
    line.SKey = Fixture::SKey(move.Date, move.TransactId, move.ItemNo);
    return TInventoryController::Insert(line);
}

inline int Voucher(int type, const QString &date, int partner, int clerk = 0)
{
    return TTransactLogController::Insert(date, type, Currency(1), partner, clerk, QString());
}

inline void SetItemKeys(int itemId, const QString &subItemName, const QString &shortName,
                        double optimalStock = 0)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("update item set subitemname=:sub:, shortname=:short:, optimalstock=:opt: "
                              "where pkid=:id:"));
    st.SetString(QStringLiteral(":sub:"), subItemName);
    st.SetString(QStringLiteral(":short:"), shortName);
    st.SetFloat(QStringLiteral(":opt:"), optimalStock);
    st.SetInt64(QStringLiteral(":id:"), itemId);
    ExecQuery(st.GetText());
}

inline TReportConditions Period(const QString &from, const QString &to)
{
    TReportConditions conditions;
    conditions.DateFrom = QDate::fromString(from, Qt::ISODate);
    conditions.DateTo = QDate::fromString(to, Qt::ISODate);
    return conditions;
}

// Every grid row as the user reads it: the fields joined by "|".
inline QStringList Rows(const TfrmReport &form, const QStringList &fields)
{
    const QAbstractItemModel *model = form.DataView->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields)
            cells << model->index(r, GridFieldIndex(model, field)).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

inline QString Cell(const TfrmReport &form, int row, const QString &field)
{
    const QAbstractItemModel *model = form.DataView->model();
    return model->index(row, GridFieldIndex(model, field)).data().toString();
}

// The font colour of a cell; invalid when the grid's own.
inline QColor FontColor(const TfrmReport &form, int row, const QString &field)
{
    const QAbstractItemModel *model = form.DataView->model();
    const QVariant brush = model->index(row, GridFieldIndex(model, field)).data(Qt::ForegroundRole);
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

// Answers the program's dialogs: a filter dialog of the type is handed to the test to look at and
// change, then confirmed; messages are recorded and answered with their default.
template<typename Dialog> class TDialogDriver : public TDialogResponder
{
public:
    explicit TDialogDriver(std::function<void(Dialog &)> drive)
        : m_drive(std::move(drive))
        , m_previous(TDialogs::Responder())
    {
        TDialogs::SetResponder(this);
    }
    ~TDialogDriver() override { TDialogs::SetResponder(m_previous); }

    TDialogAnswer Respond(const TDialogRequest &request) override
    {
        Asked << request;
        if (request.kind != TDialogRequest::Input)
            return {};
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(widget))
                m_drive(*dialog);
        }
        return {};
    }
    QList<TDialogRequest> Asked;

private:
    std::function<void(Dialog &)> m_drive;
    TDialogResponder *m_previous;
};

} // namespace StockBooks
