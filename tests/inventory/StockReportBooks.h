#pragma once

// What the stock report tests share: the company's items and people, movements written as the vouchers
// write them, and the report windows' fixture with the grid as the user reads it.

#include "Fixtures.h"
#include "ReportTestCase.h"
#include "base/Dialogs.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"

#include <QApplication>
#include <QStringList>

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

// The items and people of the movement reports' tests; codes with a quote where a range compares them.
struct TTrackBooks
{
    int Bolt = 0;     // "A1"
    int Nut = 0;      // "B1"
    int Supplier = 0; // "P'2" 가나상사
    int Customer = 0; // "C1" 오닐무역
    int Clerk = 0;    // "E'1" 김영수
};

inline TTrackBooks MakeTrackBooks()
{
    TTrackBooks books;
    books.Bolt = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
    books.Nut = Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("너트"));
    books.Supplier =
        Fixture::AddPartner(QStringLiteral("P'2"), QStringLiteral("가나상사"), QStringLiteral("매입처"));
    books.Customer = Fixture::AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
    books.Clerk = Fixture::AddEmployee(QStringLiteral("E'1"), QStringLiteral("김영수"));
    return books;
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
