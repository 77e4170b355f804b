#include "../ResetWizardFixtures.h"

using namespace ResetFixture;

// A reset killed at every moment it reports, each kill in a child of its own: apart from the reset's other
// tests, which would otherwise wait on these.
class TestResetWizardKill : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { CloseDbConnection(); }

    void aKilledResetDeletesAllOrNothing();
    void aResetKilledBeforeItsVacuumIsVacuumedAtTheOpen();
};

void TestResetWizardKill::init()
{
    StartWithoutAdministrator();
}

// The reset of everything (the transactions' steps and the master records') killed at each of its reports
// in turn: the books are then as they were or wholly reset, never in between, and never without their kept
// totals' tables and triggers or with totals that differ from the rows.
void TestResetWizardKill::aKilledResetDeletesAllOrNothing()
{
    TTestCompany company;
    FillCompany();
    KeptTables::Rebuild();
    const QStringList before = AllCounts();
    const QStringList schema = KeptSchema();
    CloseDbConnection();

    QList<QStringList> killed;
    QStringList reset;
    QVERIFY(KillResetAtEachReport(company.Folder(), [&](bool wasKilled) {
        OpenDbConnection(company.DatabaseFile());
        QCOMPARE(KeptSchema(), schema);
        const QStringList differences = KeptTables::Verify();
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        if (wasKilled)
            killed << AllCounts();
        else
            reset = AllCounts();
        CloseDbConnection();
    }));
    QVERIFY(reset != before);
    QVERIFY(killed.contains(before));
    QVERIFY(killed.contains(reset)); // killed after it committed
    for (const QStringList &counts : std::as_const(killed))
        QVERIFY2(counts == before || counts == reset, qPrintable(counts.join(QLatin1Char(' '))));
}

// A reset killed at each of its reports in turn, the books then opened as the program opens them: once the
// open is over, none of the deleted texts can be read in the file or its -wal file, however much of the
// reset's vacuum the kill left undone.
void TestResetWizardKill::aResetKilledBeforeItsVacuumIsVacuumedAtTheOpen()
{
    TTestCompany company;
    FillCompany();
    AddDeletedTexts();
    KeptTables::Rebuild();
    const QStringList before = AllCounts();
    CloseDbConnection();

    const QString books = company.DatabaseFile();
    int killedBeforeTheVacuum = 0;
    QVERIFY(KillResetAtEachReport(company.Folder(), [&](bool killed) {
        const bool leftReadable = Readable(books, DeletedMemo);
        TScriptedResponder responder;
        Connect(company.Folder());
        QCOMPARE(responder.Asked.size(), 0);
        if (AllCounts() == before) {
            QVERIFY(killed);
        } else {
            QCOMPARE(Count(QStringLiteral("busipart")), 0);
            killedBeforeTheVacuum += killed && leftReadable ? 1 : 0;
            for (const QString &text : {DeletedMemo, DeletedPartner})
                QVERIFY2(!Readable(books, text), qPrintable(text));
            QCOMPARE(VacuumMark(), QString());
            QCOMPARE(QueryInteger(QStringLiteral("pragma freelist_count")), 0);
        }
        CloseDbConnection();
    }));
    // The deletes committed and the kill came before the vacuum had done its work.
    QVERIFY(killedBeforeTheVacuum > 0);
}

QB_TEST_MAIN(TestResetWizardKill)
#include "tst_resetwizardkill.moc"
