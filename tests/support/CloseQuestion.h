#pragma once

#include "TestSupport.h"
#include "base/Dialogs.h"
#include "windows/ClosingWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

// The close question of a window holding what the user typed, asked on every way a user closes it.

inline const QString CloseQuestion = QStringLiteral("변경된 내용을 저장하시겠습니까?");

// Esc in the window's focus; the close box (the window closed); Alt+F4 (the close request the window
// system delivers for it); the program's exit (every open window asked); the window's own "취소" button.
inline const QStringList CloseWays = {QStringLiteral("Esc"), QStringLiteral("close box"),
                                      QStringLiteral("Alt+F4"), QStringLiteral("exit")};
inline const QString CancelButtonWay = QStringLiteral("취소 button");

// The columns "change", "way" and "answer": each change that asks closed each way with each answer, each
// change that asks nothing closed each way (answer NoButton), and the first asking change dropped by the
// window's "취소" button (NoButton: no question).
inline void AddCloseQuestionRows(const QStringList &asking, const QStringList &silent)
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("answer");
    const QList<std::pair<TDialogs::Button, const char *>> answers = {
        {TDialogs::Yes, "예"}, {TDialogs::No, "아니오"}, {TDialogs::Cancel, "취소"}};
    for (const QString &change : asking) {
        for (const QString &way : CloseWays) {
            for (const auto &[answer, name] : answers)
                QTest::addRow("%s, %s, %s", qPrintable(change), qPrintable(way), name)
                    << change << way << int(answer);
        }
    }
    for (const QString &change : silent) {
        for (const QString &way : CloseWays)
            QTest::addRow("%s, %s", qPrintable(change), qPrintable(way))
                << change << way << int(TDialogs::NoButton);
    }
    if (!asking.isEmpty())
        QTest::addRow("%s, %s", qPrintable(asking.first()), qPrintable(CancelButtonWay))
            << asking.first() << CancelButtonWay << int(TDialogs::NoButton);
}

inline void CloseBy(QWidget *window, const QString &way)
{
    if (way == QLatin1String("Esc")) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == window);
        QTest::keyClick(focus, Qt::Key_Escape);
    } else if (way == QLatin1String("close box")) {
        window->close();
    } else if (way == QLatin1String("Alt+F4")) {
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
    } else if (way == QLatin1String("exit")) {
        CloseOtherWindows(nullptr);
    } else {
        auto *button = window->findChild<QAbstractButton *>(QStringLiteral("btnCancel"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Closes the window the way given with the answer queued: the question is asked, captioned with the
// window's title, exactly when an answer is given (further messages of a save may follow it); 취소 keeps
// the window open, any other way ends it.
inline void CloseAnswering(QWidget *window, const QString &way, int answer)
{
    const QString title = window->windowTitle();
    QPointer<QWidget> open = window;
    TScriptedResponder responder;
    if (answer != TDialogs::NoButton)
        responder.Queue(TDialogs::Button(answer));
    CloseBy(window, way);
    QCoreApplication::processEvents();
    if (answer == TDialogs::NoButton) {
        QCOMPARE(responder.AskedTexts(), QString());
    } else {
        QVERIFY(!responder.Asked.isEmpty());
        QCOMPARE(responder.Asked.first().text, CloseQuestion);
        QCOMPARE(responder.Asked.first().caption, title);
    }
    QCOMPARE(open && open->isVisible(), answer == TDialogs::Cancel);
}

// Closes a window left open by a test without its question, as the exit does once it was answered.
inline void CloseWithoutQuestion(QWidget *window)
{
    const QPointer<QWidget> open = window;
    if (!open || !open->isVisible())
        return;
    auto *holder = dynamic_cast<TChangeHolder *>(window);
    if (holder)
        holder->SetCloseConfirmed(true);
    window->close();
    if (open && holder)
        holder->SetCloseConfirmed(false);
}
