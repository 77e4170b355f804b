#pragma once

#include "HangGuard.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// What a piece of work costs the process, as the system counts it: how far its resident memory grew at its
// peak above what it held when the watch began, and how many bytes it read (files, pipes and the like).
// Neither depends on the machine's speed.
class TWorkCost
{
public:
    TWorkCost()
    {
        QFile peak(QStringLiteral("/proc/self/clear_refs"));
        m_measured = peak.open(QIODevice::WriteOnly) && peak.write("5") == 1; // the peak starts again here
        peak.close();
        m_resident = Value("/proc/self/status", "VmRSS:") * 1024;
        m_read = Value("/proc/self/io", "rchar:");
        m_measured = m_measured && m_resident > 0 && m_read > 0;
    }

    // False where the system keeps no such accounts.
    bool Measured() const { return m_measured; }
    qint64 Read() const { return Value("/proc/self/io", "rchar:") - m_read; }
    qint64 PeakGrowth() const { return Value("/proc/self/status", "VmHWM:") * 1024 - m_resident; }

    // The value of the line of a /proc file that begins with the key, or -1.
    static qint64 Value(const char *file, const char *key)
    {
        QFile in(QString::fromLatin1(file));
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : in.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

private:
    bool m_measured = false;
    qint64 m_resident = 0;
    qint64 m_read = 0;
};

// Lets the address space of the process grow by no more than the room from now on: an allocation past it
// fails (std::bad_alloc) instead of taking the machine's memory. False when the system refused.
inline bool LimitAddressSpace(qint64 room)
{
    const qint64 size = TWorkCost::Value("/proc/self/status", "VmSize:") * 1024;
    rlimit limit = {};
    if (size <= 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = rlim_t(size + room);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// How a child process ended and what it said: its answer, or how it was stopped.
struct TChildEnd
{
    bool Answered = false;
    QByteArray Answer;
    QString How;
};

// Runs the work in a child process of its own, its address space let grow by the room only, and gives
// back the work's answer; a child that crashed (an exception nobody caught, memory run out past the room)
// or hung (killed by the hang guard) ends alone, and says how.
inline TChildEnd RunInChild(const std::function<QByteArray()> &work, qint64 room)
{
    int channel[2] = {-1, -1};
    if (::pipe(channel) != 0)
        return {false, {}, QStringLiteral("no pipe")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // A crash ends the child there and then, without the test's own handler, which would wait on a
        // debugger to show where.
        for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            ::signal(signal, SIG_DFL);
        ::alarm(HangGuardMs / 1000);
        const QByteArray answer = LimitAddressSpace(room) ? work() : QByteArray("(no limit)");
        qsizetype written = 0;
        while (written < answer.size()) {
            const ssize_t n =
                ::write(channel[1], answer.constData() + written, size_t(answer.size() - written));
            if (n <= 0)
                ::_exit(2);
            written += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n = 0; child > 0 && (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, qsizetype(n));
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return {false, {}, QStringLiteral("no child")};
    if (WIFSIGNALED(status))
        return {
            false, answer,
            QStringLiteral("ended by signal %1 (%2)").arg(WTERMSIG(status)).arg(strsignal(WTERMSIG(status)))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, answer, QStringLiteral("exited with %1").arg(WEXITSTATUS(status))};
    return {true, answer, QStringLiteral("answered")};
}
