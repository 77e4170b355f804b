#pragma once

#include "HangGuard.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// What someone put where the books or a file SQLite keeps beside them belongs.
enum class TIrregularKind {
    Fifo,
    Folder,
};

// Puts it in place of the file (removed first); false when it could not.
inline bool PlaceIrregular(const QString &file, TIrregularKind kind)
{
    QFile::remove(file);
    const QByteArray name = QFile::encodeName(file);
    return kind == TIrregularKind::Fifo ? ::mkfifo(name.constData(), 0666) == 0
                                        : ::mkdir(name.constData(), 0777) == 0;
}

inline bool IsFifo(const QString &file)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(file).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The rows of a work's test on books beside an irregular file: a FIFO as the books or each of the files
// SQLite keeps beside them, and a folder as the one given (the columns "suffix" and "fifo").
inline void AddIrregularFileRows(const QString &folderSuffix)
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("fifo");
    QTest::newRow("a FIFO as the books") << QString() << true;
    QTest::newRow("a FIFO as the journal") << QStringLiteral("-journal") << true;
    QTest::newRow("a FIFO as the -wal") << QStringLiteral("-wal") << true;
    QTest::newRow("a FIFO as the -shm") << QStringLiteral("-shm") << true;
    QTest::newRow(qPrintable(QStringLiteral("a folder as the %1").arg(folderSuffix)))
        << folderSuffix << false;
}

// Whether a work's failure begins with its own sentence, then names the irregular file and its kind.
inline bool RefusesIrregular(const QString &failure, const QString &sentence, const QString &irregular,
                             bool fifo)
{
    return failure.startsWith(sentence + QStringLiteral("사업장 폴더의 ") + QFileInfo(irregular).fileName() +
                              QStringLiteral(" 이(가) 보통 파일이 아니어서")) &&
           failure.contains(fifo ? QStringLiteral("파이프(FIFO)") : QStringLiteral("폴더"));
}

// While it lives, watches every thread of the process for a wait in the open of a FIFO (the system shows
// the wait as "wait_for_partner"). One found has waited: the FIFOs given are opened and closed from their
// other end, which lets that open go on, so that the test fails on Waited() instead of hanging the suite.
// Where the system does not show its waits, a call still running after HangGuardMs is taken as waiting.
class TFifoWatch
{
public:
    explicit TFifoWatch(const QStringList &fifos)
    {
        for (const QString &fifo : fifos)
            m_fifos << QFile::encodeName(fifo);
        m_thread = std::thread([this] { Watch(); });
    }
    ~TFifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    TFifoWatch(const TFifoWatch &) = delete;
    TFifoWatch &operator=(const TFifoWatch &) = delete;

    bool Waited() const { return m_waited; }

private:
    static bool AnyThreadWaitsForAPartner()
    {
        const QStringList threads =
            QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads) {
            QFile wchan(QStringLiteral("/proc/self/task/%1/wchan").arg(thread));
            if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().trimmed() == "wait_for_partner")
                return true;
        }
        return false;
    }

    void LetGo() const
    {
        for (const QByteArray &fifo : m_fifos) {
            for (const int side : {O_WRONLY, O_RDONLY}) {
                const int fd = ::open(fifo.constData(), side | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    void Watch()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(HangGuardMs);
        while (!m_stop) {
            if (AnyThreadWaitsForAPartner() || std::chrono::steady_clock::now() > giveUp) {
                m_waited = true;
                LetGo();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QList<QByteArray> m_fifos;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_waited = false;
    std::thread m_thread;
};
