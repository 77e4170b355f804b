/*
 * Reads, checks and saves assembly vouchers, each made of a transactlog header of type
 * AssemblyVoucherType and assemblyitem lines, with stock movements posted through
 * TdmBLL::ApplyAssembly. LoadAssemblyVoucher fills a local copy and hands it over only when the
 * header exists. CheckAssemblyLines turns per-line failures into EAssemblyRefused carrying the
 * 0-based line. SaveAssemblyVoucher runs the checks and drains the costing queue, then rewrites
 * the header, lines and movements in one write transaction. It stores the summed cost as the
 * header amount.
 */
#include "inventory/services/AssemblyVoucher.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"

EAssemblyRefused::EAssemblyRefused(const QString &message, int line)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_line(line)
{}

bool LoadAssemblyVoucher(int id, TAssemblyVoucher &voucher)
{
    TSQLStatement header;
    header.AddLine(QStringLiteral("select entered, remark from transactlog"));
    header.AddLine(QStringLiteral("where pkid = :id: and transacttype = :type:"));
    header.SetInt64(QStringLiteral(":id:"), id);
    header.SetInt64(QStringLiteral(":type:"), AssemblyVoucherType);
    // The voucher is built locally, so the caller's voucher stays untouched when the header is
    // missing.
    TAssemblyVoucher loaded;
    {
        // The header result set lives only in this block, so it is released before the line query
        // opens.
        const auto q = OpenDataSet(header.GetText());
        if (!NextRow(*q))
            return false;
        loaded.Id = id;
        loaded.Entered = QDate::fromString(q->value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        loaded.Remark = q->value(1).toString();
    }
    // The left join keeps lines whose item row is gone; their names and unit come back empty.
    const auto q = OpenDataSet(SqlWithId(
        QStringLiteral(
            "select a.itemno, a.itemid, b.itemname, b.subitemname, b.shortname, b.stockunit, a.qty\n"
            "from assemblyitem a left join item b on a.itemid = b.pkid\n"
            "where a.asmno = :id: order by a.itemno, a.rowid"),
        id));
    while (NextRow(*q)) {
        TAssemblyLine line;
        line.No = q->value(0).toInt();
        line.ItemId = q->value(1).toInt();
        line.ItemName = q->value(2).toString();
        line.SubItemName = q->value(3).toString();
        line.ShortName = q->value(4).toString();
        line.StockUnit = q->value(5).toString();
        line.Quantity = Currency::fromVariant(q->value(6));
        loaded.Lines << line;
    }
    voucher = loaded;
    return true;
}

void CheckAssemblyLines(const QList<TAssemblyLine> &lines)
{
    for (int i = 0; i < int(lines.size()); ++i) {
        const TAssemblyLine &line = lines.at(i);
        // Messages count lines from 1 (index 2 reads 3번째 줄), while the exception carries the
        // 0-based index.
        const QString at = QStringLiteral("%1번째 줄: ").arg(i + 1);
        if (line.ItemId <= 0)
            throw EAssemblyRefused(at + QStringLiteral("조립할 상품이 선택되지 않았습니다."), i);
        try {
            CheckItemExists(line.ItemId, line.ItemName); // deleted in another window meanwhile
            CheckAmountInRange(QStringLiteral("수량"), line.Quantity);
        } catch (const EDatabaseError &e) {
            // Database errors from the existence and range checks are rethrown with the line
            // prefix. Other exceptions pass through unchanged.
            throw EAssemblyRefused(at + e.Message(), i);
        }
        // Without components ApplyAssembly would post nothing, and the line would pass for made.
        if (QueryInteger(SqlWithId(QStringLiteral("select count(*) from itemasm where itemid = :id:"),
                                   line.ItemId)) == 0)
            throw EAssemblyRefused(
                at + QStringLiteral("'%1'에 구성품목이 등록되어 있지 않아 조립할 수 없습니다.")
                         .arg(line.ItemName),
                i);
    }
}

Currency SaveAssemblyVoucher(TAssemblyVoucher &voucher)
{
    CheckSaveDate(voucher.Entered);
    CheckAssemblyLines(voucher.Lines);
    // A waiting sale return is a receipt layer of the components, and a waiting issue moves their average.
    TCalcStockValue &queue = CalcStockValue();
    if (queue.JobCount() > 0)
        queue.DrainJobs();

    TdmBLL own;
    // A local TdmBLL is used when the global dmBLL is absent.
    const TdmBLL &bll = dmBLL ? *dmBLL : own;
    const QString entered = DateToYmd(voucher.Entered);
    const QString remark = voucher.Remark.left(AssemblyRemarkLength);
    int id = 0;
    Currency total;
    RunWriteTransaction([&] {
        // id and total are reset inside the body, so any run of it starts from the voucher's own
        // id and a zero total, not from an earlier run's values.
        id = voucher.Id;
        total = Currency();
        if (id > 0) {
            TSQLStatement exists;
            exists.AddLine(QStringLiteral(
                "select count(*) from transactlog where pkid = :id: and transacttype = :type:"));
            exists.SetInt64(QStringLiteral(":id:"), id);
            exists.SetInt64(QStringLiteral(":type:"), AssemblyVoucherType);
            // Lines of a voucher deleted meanwhile would belong to no voucher.
            if (QueryInteger(exists.GetText()) == 0)
                throw EDatabaseError(QStringLiteral("이 전표는 이미 삭제되어 저장할 수 없습니다."));
            TSQLStatement update;
            update.AddLine(
                QStringLiteral("update transactlog set entered = :entered:, remark = :remark:, amount = 0"));
            update.AddLine(QStringLiteral("where pkid = :id:"));
            update.SetString(QStringLiteral(":entered:"), entered);
            update.SetString(QStringLiteral(":remark:"), remark);
            update.SetInt64(QStringLiteral(":id:"), id);
            ExecQuery(update.GetText());
            ExecQuery(SqlWithId(QStringLiteral("delete from assemblyitem where asmno = :id:"), id));
            // The old movements go with the old lines, because ApplyAssembly writes them anew for
            // each line below.
            ExecQuery(SqlWithId(QStringLiteral("delete from inventorytrack where transactid = :id:"), id));
        } else {
            TSQLStatement insert;
            insert.AddLine(QStringLiteral("insert into transactlog"));
            insert.AddLine(
                QStringLiteral("  (entered, transacttype, amount, busipartid, busipartname, inchargeid, "
                               "inchargename, remark)"));
            insert.AddLine(QStringLiteral("values (:entered:, :type:, 0, 0, '', 0, '', :remark:)"));
            insert.SetString(QStringLiteral(":entered:"), entered);
            insert.SetInt64(QStringLiteral(":type:"), AssemblyVoucherType);
            insert.SetString(QStringLiteral(":remark:"), remark);
            // A new voucher takes the id generated by the insert, and every line below refers to
            // it.
            id = int(ExecInsert(insert.GetText()));
        }
        for (const TAssemblyLine &line : std::as_const(voucher.Lines)) {
            TSQLStatement item;
            item.AddLine(QStringLiteral("insert into assemblyitem (asmno, itemno, itemid, qty)"));
            item.AddLine(QStringLiteral("values (:asmno:, :itemno:, :itemid:, :qty:)"));
            item.SetInt64(QStringLiteral(":asmno:"), id);
            item.SetInt64(QStringLiteral(":itemno:"), line.No);
            item.SetInt64(QStringLiteral(":itemid:"), line.ItemId);
            item.SetFloat(QStringLiteral(":qty:"), line.Quantity);
            ExecQuery(item.GetText());
            // Each line's cost from ApplyAssembly adds to the total; lines costing 1,200 and 800
            // give an amount of 2,000.
            total += bll.ApplyAssembly(id, line.ItemId, voucher.Entered, line.Quantity);
        }
        CheckAmountInRange(QStringLiteral("전표 합계"), total); // rolled back with everything above
        TSQLStatement amount;
        amount.AddLine(QStringLiteral("update transactlog set amount = :amount: where pkid = :id:"));
        amount.SetFloat(QStringLiteral(":amount:"), total);
        amount.SetInt64(QStringLiteral(":id:"), id);
        ExecQuery(amount.GetText());
    });
    // voucher.Id is set only after the transaction returns. When it throws, Id keeps its old
    // value, which is 0 for a new voucher.
    voucher.Id = id;
    return total;
}
