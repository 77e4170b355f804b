/*
 * Tests renaming and deleting company shortcuts, both through the list functions and through the
 * favourites dialog. SetShortcuts replaces the in-memory CompanyList and saves it, so each test
 * starts from a known stored state. Stored reads the raw settings back, so each check sees exactly
 * what was written and under which entry number. The dialog test hands its message boxes to a
 * TScriptedResponder, which records each one and answers with the responses queued for it.
 */
#include "TestSupport.h"
#include "base/Preference.h"
#include "services/CompanyShortcuts.h"
#include "windows/CompanyFavoriteManager.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Entry i gets the key "key"+i and the path "/books/"+i; for example {"A","B"} stores
// key0|A|/books/0 and key1|B|/books/1.
void SetShortcuts(const QStringList &names)
{
    CompanyList.clear();
    for (int i = 0; i < names.size(); ++i)
        CompanyList.append({QStringLiteral("key%1").arg(i), names[i], QStringLiteral("/books/%1").arg(i)});
    SaveCompanyList();
}

// The stored list, as "key|name|path" per entry number.
QStringList Stored()
{
    // Reads the settings directly rather than through LoadCompanyList, so gaps or leftover entry
    // numbers stay visible.
    QSettings settings = RawSettings();
    QStringList entries;
    for (int i = 0; i <= 99; ++i) {
        // Entry numbers have two digits, so i=3 gives the prefix "Company/Company03".
        const QString prefix = QStringLiteral("Company/Company%1").arg(i, 2, 10, QLatin1Char('0'));
        // An entry counts only if its Name key exists, so a deleted number is simply absent.
        if (!settings.contains(prefix + QStringLiteral("Name")))
            continue;
        entries << QStringLiteral("%1:%2|%3|%4")
                       .arg(i)
                       .arg(settings.value(prefix + QStringLiteral("Key")).toString(),
                            settings.value(prefix + QStringLiteral("Name")).toString(),
                            settings.value(prefix + QStringLiteral("Path")).toString());
    }
    return entries;
}

} // namespace

class TestCompanyShortcuts : public QObject
{
    Q_OBJECT
private slots:
    void renameRefusesATakenName()
    {
        SetShortcuts({QStringLiteral("A"), QStringLiteral("B")});
        const QString refusal = RenameCompanyShortcut(0, QStringLiteral("B"));
        QCOMPARE(refusal,
                 QStringLiteral("B의 이름을 바꿀 수 없습니다. 지정한 이름을 가진 항목이 이미 있습니다. "
                                "다른 이름을 지정하십시오."));
        // A refusal must leave both the list in memory and the stored entries unchanged.
        QCOMPARE(CompanyList[0].Name, QStringLiteral("A"));
        QCOMPARE(Stored(), QStringList({"0:key0|A|/books/0", "1:key1|B|/books/1"}));

        // An empty name would be skipped when the list is read again.
        QCOMPARE(RenameCompanyShortcut(0, QStringLiteral("  ")),
                 QStringLiteral("바로가기 이름을 입력하십시오."));
        QCOMPARE(CompanyList[0].Name, QStringLiteral("A"));

        // Names compare exactly: "a" is free.
        QVERIFY(RenameCompanyShortcut(0, QStringLiteral("a")).isEmpty());
        QCOMPARE(Stored(), QStringList({"0:key0|a|/books/0", "1:key1|B|/books/1"}));
    }

    void deleteClosesTheGap_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("middle of three")
            << QStringList{"A", "B", "C"} << 1 << QStringList{"0:key0|A|/books/0", "1:key2|C|/books/2"};
        QTest::newRow("the last") << QStringList{"A", "B"} << 1 << QStringList{"0:key0|A|/books/0"};
        QTest::newRow("the only one") << QStringList{"A"} << 0 << QStringList{};
    }

    void deleteClosesTheGap()
    {
        QFETCH(QStringList, names);
        QFETCH(int, index);
        QFETCH(QStringList, stored);
        SetShortcuts(names);
        DeleteCompanyShortcut(index);
        QCOMPARE(Stored(), stored);
        // Reading the list back confirms that no stale higher-numbered entry survived the shift.
        LoadCompanyList();
        QCOMPARE(CompanyList.size(), stored.size());
    }

    void windowRenamesAndDeletes()
    {
        SetShortcuts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        TfrmCompanyFavoriteManager dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("사업장 바로가기 구성"));
        QCOMPARE(dialog.EditListBox1->count(), 3);
        QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("사업장이름:\nA\n\n데이터원본 위치:\n/books/0"));

        // A rename to a taken name is refused and the line shows the old name again.
        TScriptedResponder responder;
        dialog.EditListBox1->setCurrentRow(0);
        dialog.Button1Click();
        // Setting the item's text is what applies the edit begun by Button1Click.
        dialog.EditListBox1->item(0)->setText(QStringLiteral("C"));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("사업장 바로가기 구성"));
        // The refused name is reverted in the list line itself, not only in CompanyList.
        QCOMPARE(dialog.EditListBox1->item(0)->text(), QStringLiteral("A"));
        dialog.Button1Click();
        dialog.EditListBox1->item(0)->setText(QStringLiteral("본사"));
        QCOMPARE(CompanyList[0].Name, QStringLiteral("본사"));

        // Delete asks, No keeps, Yes removes.
        dialog.EditListBox1->setCurrentRow(1);
        responder.Queue(TDialogs::No);
        dialog.Button2Click();
        QCOMPARE(dialog.EditListBox1->count(), 3);
        QVERIFY(responder.Asked.last().text.startsWith(QStringLiteral("B 바로가기를 삭제합니다.")));
        responder.Queue(TDialogs::Yes);
        dialog.Button2Click();
        QCOMPARE(dialog.EditListBox1->count(), 2);
        QCOMPARE(dialog.EditListBox1->item(1)->text(), QStringLiteral("C"));
        QCOMPARE(Stored(), QStringList({"0:key0|본사|/books/0", "1:key2|C|/books/2"}));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QB_TEST_MAIN(TestCompanyShortcuts)
#include "tst_companyshortcuts.moc"
