#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTest>

#include <sys/stat.h>

// A company folder as someone could hand it over (an archive keeps links) or lay out in a shared folder:
// what a period closing stopped between its moves leaves (its marker naming the archive folder, the archive,
// the new books), with links in place of the folder or the books that lead to another company's books or to
// a folder elsewhere. The program must refuse each, naming the entry, and follow none.
struct TCraftedClosing
{
    const char *Tag;
    const char *Refused;   // the entry the refusal names
    bool CompanysOwnBooks; // the company's own books stay in the folder, so that it opens after the refusal
};

inline const QList<TCraftedClosing> &CraftedClosings()
{
    static const QList<TCraftedClosing> cases = {
        {"the marker names a link to another company's folder", "arch", false},
        {"the marker names a link to a folder elsewhere, the books in place", "arch", true},
        {"the archive holds a link in place of the books", "마감(2024-03)/default.mdb", false},
        {"the new books are a link to another company's", "defaultnew.mdb", false},
    };
    return cases;
}

// Lays the case out in folder: books is copied as the company's own books (old and new alike); other is
// another company's folder, its books at default.mdb; elsewhere is any folder of the user's.
inline bool LayOutCraftedClosing(const QString &tag, const QString &folder, const QString &books,
                                 const QString &other, const QString &elsewhere)
{
    const QDir dir(folder);
    const auto marker = [&dir](const QString &archive) {
        QFile file(dir.filePath(QStringLiteral("defaultnew.mdb.moving")));
        return file.open(QIODevice::WriteOnly) && file.write(archive.toUtf8()) == archive.toUtf8().size();
    };
    const QString otherBooks = QDir(other).filePath(QStringLiteral("default.mdb"));
    const QString archive = QStringLiteral("마감(2024-03)");
    if (tag == QLatin1String(CraftedClosings()[0].Tag))
        return marker(QStringLiteral("arch")) && QFile::link(other, dir.filePath(QStringLiteral("arch")));
    if (tag == QLatin1String(CraftedClosings()[1].Tag))
        return marker(QStringLiteral("arch")) &&
               QFile::link(elsewhere, dir.filePath(QStringLiteral("arch"))) &&
               QFile::copy(books, dir.filePath(QStringLiteral("default.mdb"))) &&
               QFile::copy(books, dir.filePath(QStringLiteral("defaultnew.mdb")));
    if (tag == QLatin1String(CraftedClosings()[2].Tag))
        return marker(archive) && dir.mkdir(archive) &&
               QFile::link(otherBooks, QDir(dir.filePath(archive)).filePath(QStringLiteral("default.mdb")));
    if (tag == QLatin1String(CraftedClosings()[3].Tag))
        return marker(archive) && dir.mkdir(archive) &&
               QFile::copy(books, QDir(dir.filePath(archive)).filePath(QStringLiteral("default.mdb"))) &&
               QFile::link(otherBooks, dir.filePath(QStringLiteral("defaultnew.mdb")));
    return false;
}

// Every entry under folder, links and folders as themselves (never followed): its path, kind, inode and,
// with contents, its bytes' hash or the link's target. Equal snapshots: nothing there was moved, renamed,
// written or deleted. The journals SQLite keeps beside books it opens are left out.
inline QStringList FolderSnapshot(const QString &folder, bool contents)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("-wal")) || path.endsWith(QLatin1String("-shm")) ||
            path.endsWith(QLatin1String("-journal")))
            continue;
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QString line = QStringLiteral("%1 %2 %3")
                           .arg(QDir(folder).relativeFilePath(path))
                           .arg(info.st_mode)
                           .arg(info.st_ino);
        if (contents && S_ISLNK(info.st_mode)) {
            line += QLatin1Char(' ') + QFileInfo(path).symLinkTarget();
        } else if (contents && S_ISREG(info.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                line += QLatin1Char(' ') +
                        QString::fromLatin1(
                            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        entries << line;
    }
    entries.sort();
    return entries;
}
