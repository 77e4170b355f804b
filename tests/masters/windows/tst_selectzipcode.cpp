/*
 * Tests the postal-code lookup that SelectZipCodeFrom runs over a postal data file, which
 * ZipFixture writes into a temporary folder. Each test queues its act with WhenShown before
 * calling SelectZipCodeFrom, because the call runs the lookup modally and returns only when it
 * closes. The act drives keys and mouse in the lookup. The test then checks the return value and
 * the address and code passed back by reference. Two data rows cover a file that is missing and a
 * file with no rows, where no lookup is shown and one message is raised instead.
 */
#include "../ZipFixture.h"
#include "TestSupport.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/SelectZipCode.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace {

// Finds a control by object name. qFatal ends the whole run, so a renamed control stops the tests
// at once rather than crashing later on a null pointer.
template<typename T> T *Control(const QWidget &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

QLineEdit *SearchBox(const QWidget &dialog)
{
    return Control<QLineEdit>(dialog, QStringLiteral("eFind"));
}

QTableView *Grid(const QWidget &dialog)
{
    return Control<QTableView>(dialog, QStringLiteral("DataView"));
}

bool SelectEnabled(const QWidget &dialog)
{
    return Control<QPushButton>(dialog, QStringLiteral("btnSelect"))->isEnabled();
}

// Column 0 holds the postal code and column 1 the address text.
QStringList Listed(const QWidget &dialog, int column = 0)
{
    const QAbstractItemModel *model = Grid(dialog)->model();
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Runs the act on the lookup once it is shown; a lookup the act left open is cancelled.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act, bool *shown = nullptr)
{
    QTimer::singleShot(0, context, [act, shown] {
        // Casting to the lookup's own type means any other modal widget counts as not shown.
        auto *dialog = qobject_cast<TfrmSelectZipCode *>(QApplication::activeModalWidget());
        if (shown)
            *shown = dialog != nullptr;
        if (!dialog)
            return;
        // Activating the dialog and waiting for it keeps key clicks and focus checks from running
        // against an inactive window. HangGuardMs bounds the wait.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog, HangGuardMs));
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

class TestSelectZipCode : public QObject
{
    Q_OBJECT

private:
    // The folder and its files are removed together with the test object. m_file is shared by
    // every test but the unreadable-data ones.
    QTemporaryDir m_dir;
    QString m_file;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("zipcode.mdb"));
        ZipFixture::Write(m_file, ZipFixture::Rows());
    }

    void theAddressIsSearchedAtOnce()
    {
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("우편번호 찾기"));
            QCOMPARE(Control<QLabel>(dialog, QStringLiteral("lblPrompt"))->text(),
                     QStringLiteral("우편번호를 찾을 주소를 선택하세요."));
            // The address passed in is placed in the search box and searched at once, which lists
            // the three matching rows.
            QCOMPARE(SearchBox(dialog)->text(), QStringLiteral("서울특별시 강남구"));
            QCOMPARE(Listed(dialog), (QStringList{"135-080", "135-090", "135-100"}));
            QCOMPARE(Listed(dialog, 1).at(0), QStringLiteral("서울 강남구 역삼동  123-4"));
            QCOMPARE(dialog.focusWidget(), SearchBox(dialog));
            QVERIFY(!SelectEnabled(dialog));
            // Down takes the user to the list, which allows the pick.
            QTest::keyClick(SearchBox(dialog), Qt::Key_Down);
            QCOMPARE(dialog.focusWidget(), Grid(dialog));
            QVERIFY(SelectEnabled(dialog));
            // Down moves to the second row, 135-090, and Return picks it.
            QTest::keyClick(Grid(dialog), Qt::Key_Down);
            QTest::keyClick(Grid(dialog), Qt::Key_Return);
        });
        QString address = QStringLiteral("서울특별시 강남구");
        QString zipCode = QStringLiteral("old");
        QVERIFY(SelectZipCodeFrom(m_file, address, zipCode));
        // The land numbers stay out; an address without a village ends in a blank.
        QCOMPARE(address, QStringLiteral("서울 강남구 삼성동 "));
        QCOMPARE(zipCode, QStringLiteral("135-090"));
    }

    void cancelKeepsTheAddressAndGivesNoCode()
    {
        WhenShown(this, [](QDialog &dialog) {
            SearchBox(dialog)->setText(QStringLiteral("경기"));
            QTest::keyClick(SearchBox(dialog), Qt::Key_Return);
            QCOMPARE(Listed(dialog), QStringList{"445-170"});
            // Escape cancels. The call returns false, the address stays as given, and the code is
            // emptied from "old" to an empty string.
            QTest::keyClick(Grid(dialog), Qt::Key_Escape);
        });
        QString address = QStringLiteral("수기리 어딘가");
        QString zipCode = QStringLiteral("old");
        QVERIFY(!SelectZipCodeFrom(m_file, address, zipCode));
        QCOMPARE(address, QStringLiteral("수기리 어딘가"));
        QCOMPARE(zipCode, QString());
    }

    void aSearchFindingNothingStaysInTheBox()
    {
        WhenShown(this, [](QDialog &dialog) {
            QLineEdit *find = SearchBox(dialog);
            find->setText(QStringLiteral("경상남도"));
            QTest::keyClick(find, Qt::Key_Return);
            QCOMPARE(Listed(dialog), QStringList{});
            // A search that finds nothing keeps focus in the box with its text selected, so the
            // next keystroke replaces it.
            QCOMPARE(dialog.focusWidget(), find);
            QCOMPARE(find->selectedText(), QStringLiteral("경상남도"));
            QVERIFY(!SelectEnabled(dialog));
            // An empty list cannot be chosen from even when the user goes there.
            Grid(dialog)->setFocus();
            QVERIFY(!SelectEnabled(dialog));
            QTest::keyClick(Grid(dialog), Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            // Clicking this label clears the search, lists all six rows and moves focus to the
            // list.
            QTest::mouseClick(Control<QLabel>(dialog, QStringLiteral("lblAll")), Qt::LeftButton);
            QCOMPARE(find->text(), QString());
            QCOMPARE(Listed(dialog).size(), 6);
            QCOMPARE(dialog.focusWidget(), Grid(dialog));
        });
        QString address;
        QString zipCode;
        QVERIFY(!SelectZipCodeFrom(m_file, address, zipCode));
    }

    void listKeys()
    {
        WhenShown(this, [](QDialog &dialog) {
            QLineEdit *find = SearchBox(dialog);
            QCOMPARE(Listed(dialog).size(), 6); // no address: every row
            find->setText(QStringLiteral("창원"));
            Grid(dialog)->setFocus();
            // F3 in the list searches with the box text. Here only one row matches.
            QTest::keyClick(Grid(dialog), Qt::Key_F3);
            QCOMPARE(Listed(dialog), QStringList{"641-010"});
            // F6 returns to the box and selects its text, and Select is disabled again.
            QTest::keyClick(Grid(dialog), Qt::Key_F6);
            QCOMPARE(dialog.focusWidget(), find);
            QCOMPARE(find->selectedText(), QStringLiteral("창원"));
            QVERIFY(!SelectEnabled(dialog));
            QTest::mouseClick(Control<QLabel>(dialog, QStringLiteral("lblFind")), Qt::LeftButton);
            QCOMPARE(dialog.focusWidget(), find);
            QTest::keyClick(find, Qt::Key_Down);
            const QRect first = Grid(dialog)->visualRect(Grid(dialog)->model()->index(0, 1));
            // A double click is a click followed by the double click.
            QTest::mouseClick(Grid(dialog)->viewport(), Qt::LeftButton, {}, first.center());
            QTest::mouseDClick(Grid(dialog)->viewport(), Qt::LeftButton, {}, first.center());
        });
        QString address;
        QString zipCode;
        QVERIFY(SelectZipCodeFrom(m_file, address, zipCode));
        QCOMPARE(address, QStringLiteral("경남 창원시 상남동 "));
        QCOMPARE(zipCode, QStringLiteral("641-010"));
    }

    void postalDataThatCannotBeReadIsSaid_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        // With exists false, the subfolder is never created, so the path names a missing file.
        // With true, a file with no rows is written.
        QTest::newRow("missing file") << false << QStringLiteral("우편번호 자료 파일을 찾을 수 없습니다.");
        QTest::newRow("no rows") << true << QStringLiteral("우편번호 자료가 없습니다.");
    }

    void postalDataThatCannotBeReadIsSaid()
    {
        QFETCH(bool, exists);
        QFETCH(QString, message);
        const QString file =
            QDir(m_dir.path()).filePath(QStringLiteral("sub%1/zipcode.mdb").arg(int(exists)));
        if (exists) {
            QVERIFY(QDir(m_dir.path()).mkpath(QFileInfo(file).path()));
            ZipFixture::Write(file, {});
        }
        TScriptedResponder responder;
        bool shown = false;
        WhenShown(
            this, [](QDialog &) {}, &shown);
        QString address = QStringLiteral("서울 강남구");
        QString zipCode = QStringLiteral("old");
        QVERIFY(!SelectZipCodeFrom(file, address, zipCode));
        QCoreApplication::processEvents(); // the check above runs now
        QVERIFY(!shown);
        QCOMPARE(address, QStringLiteral("서울 강남구"));
        QCOMPARE(zipCode, QString());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("우편번호 찾기"));
        // The message starts with the expected text and includes the file path. The whole text is
        // printed if the check fails.
        QVERIFY2(responder.Asked.at(0).text.startsWith(message), qPrintable(responder.Asked.at(0).text));
        QVERIFY(responder.Asked.at(0).text.contains(file));
    }
};

QB_TEST_MAIN(TestSelectZipCode)
#include "tst_selectzipcode.moc"
