#pragma once

#include "HangGuard.h"
#include "base/Currency.h"
#include "base/Dialogs.h"

#include <QApplication>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Lets QCOMPARE print money.
namespace QTest {
template<> inline char *toString(const Currency &value)
{
    return qstrdup(value.toString().toUtf8().constData());
}
} // namespace QTest

// The figure parser's refusal of a text that is no number, the same in every figure box.
inline const QString NotANumberText = QStringLiteral("숫자를 정확하게 입력하십시오.\n(예: 1,234,567.5)");

// Answers the program's dialogs from a queue and records every one asked. With the queue empty it
// answers Cancel (or the default button of a message) so that no test ever blocks on a modal window.
class TScriptedResponder : public TDialogResponder
{
public:
    TScriptedResponder();
    ~TScriptedResponder() override;

    void Queue(TDialogs::Button button, const QString &value = QString());
    TDialogAnswer Respond(const TDialogRequest &request) override;
    // The texts of the dialogs asked, in order, joined by "/".
    QString AskedTexts() const;

    QList<TDialogRequest> Asked;
    int Unanswered = 0;
    // Called as each dialog is asked, before the answer: to see the windows as they stand then.
    std::function<void(const TDialogRequest &)> OnAsked;

private:
    QList<TDialogAnswer> m_answers;
    TDialogResponder *m_previous = nullptr;
};

// A company folder made from the template in a temporary directory, opened as the shared connection.
class TTestCompany
{
public:
    TTestCompany();
    ~TTestCompany();
    QString Folder() const { return m_dir.path(); }
    QString DatabaseFile() const;

private:
    QTemporaryDir m_dir;
};

// The company name the documents print, and amounts in whole won as the documents' checks expect.
void UseWholeWonCompany(const QString &legalName);

// The user's settings file as stored, to set up or check what the program reads and writes.
QSettings RawSettings();

// A stored password hash of the program's form for an account a test sets up, of one round instead of the
// many HashPassword takes: a login checks it the same way, without the fraction of a second of work of
// each hash made and each login that the tests not about that work need not wait for. Empty when the
// password is.
QString QuickPasswordHash(const QString &password);

// A stand-in for a companion program at the path: an empty file the program takes for one, for tests whose
// launcher only records the start. False when it cannot be made.
bool PlaceCompanion(const QString &path);

// Points the settings and the user's folders at a temporary directory before anything reads them.
void InitTestEnvironment();

#define QB_TEST_MAIN(TestObject)                                                                             \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        InitTestEnvironment();                                                                               \
        QApplication app(argc, argv);                                                                        \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
