#pragma once

#include "HangGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

#include <sys/mount.h>

// A test that hides /proc or mounts a small disk runs again in a child process with a mount namespace of
// its own (unshare), so that what it mounts is seen by nobody else and goes with it. Start it with
//     QB_IN_OWN_MOUNT_NAMESPACE();
// In the test process this runs the child, checks that the function (or its data row) passed there, and
// returns; in the child the test goes on. Skipped only where no namespace can be made (not root, no
// unshare): the reason is given.
inline constexpr char MountNamespaceVariable[] = "QB_TEST_IN_MOUNT_NAMESPACE";

inline void RunInChildMountNamespace()
{
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        function += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("true")});
    if (!probe.waitForFinished(HangGuardMs) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("no mount namespace can be made here (unshare --mount: %1)")
                             .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed())));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(MountNamespaceVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QCoreApplication::applicationFilePath(), function});
    QVERIFY(child.waitForFinished(2 * HangGuardMs)); // a test function of its own
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(!output.contains(QLatin1String("SKIP   :")), qPrintable(output));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 output.contains(QLatin1String("PASS   : ")) && output.contains(QLatin1String("0 failed")),
             qPrintable(output));
}

#define QB_IN_OWN_MOUNT_NAMESPACE()                                                                          \
    do {                                                                                                     \
        if (!qEnvironmentVariableIsSet(MountNamespaceVariable)) {                                            \
            RunInChildMountNamespace();                                                                      \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)

// A new tmpfs mounted at folder (in the child's namespace) for the life of the object; options as mount -o
// takes them ("size=64k").
class TTmpfs
{
public:
    TTmpfs(const QString &folder, const QByteArray &options)
        : m_folder(QFile::encodeName(folder))
    {
        Mounted = ::mount("quillbrook-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                          options.constData()) == 0;
    }
    // Unmounted before the folder it covers is removed.
    ~TTmpfs()
    {
        if (Mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    TTmpfs(const TTmpfs &) = delete;
    TTmpfs &operator=(const TTmpfs &) = delete;

    bool Mounted = false;

private:
    QByteArray m_folder;
};

// Fills the disk of folder up with a file of that name until nothing more fits.
inline bool FillDisk(const QString &file)
{
    QFile filler(file);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    return filler.error() != QFileDevice::NoError;
}

// The files of folder moved onto a new tmpfs mounted over it (options as for TTmpfs), whose disk is then
// filled up with the file "filler" in it but for about room bytes; null when that fails.
inline std::unique_ptr<TTmpfs> OntoNearlyFullDisk(const QString &folder, const QByteArray &options,
                                                  qint64 room)
{
    QList<std::pair<QString, QByteArray>> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        files.append({name, file.readAll()});
    }
    auto disk = std::make_unique<TTmpfs>(folder, options);
    if (!disk->Mounted)
        return nullptr;
    for (const auto &[name, bytes] : std::as_const(files)) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return nullptr;
    }
    const QString filler = QDir(folder).filePath(QStringLiteral("filler"));
    if (!FillDisk(filler))
        return nullptr;
    QFile file(filler);
    return file.resize(std::max<qint64>(0, file.size() - room)) ? std::move(disk) : nullptr;
}
