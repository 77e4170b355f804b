#include "EnvironmentValue.h"
#include "MountNamespace.h"
#include "ProgressRecorder.h"
#include "TestSupport.h"
#include "Workbook.h"
#include "base/Currency.h"
#include "base/PartialFile.h"
#include "base/Preference.h"
#include "base/PrivateFolder.h"
#include "base/Progress.h"
#include "data/Dbacc.h"
#include "print/GridColumns.h"
#include "print/GridExport.h"
#include "print/PrinterSetup.h"
#include "services/Options.h"
#include "windows/ProgressDlgA.h"

#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Codes as text (leading zeros), names, amounts as numbers, an empty cell, a hidden column.
class TExportGrid
{
public:
    TExportGrid()
    {
        Model.setHorizontalHeaderLabels({QStringLiteral("코드"), QStringLiteral("상호"),
                                         QStringLiteral("숨김"), QStringLiteral("금액"),
                                         QStringLiteral("메모")});
        AddRow(QStringLiteral("00123"), QStringLiteral("가나상사"), 1234.5, QStringLiteral("첫\t줄"));
        AddRow(QStringLiteral("0045"), QStringLiteral("<A&B> \"무역\""), -20.0, QString());
        AddRow(QStringLiteral("7"), QStringLiteral("다라"), 0.0, QStringLiteral("줄\r\n바꿈"));
        View.setModel(&Model);
        View.setColumnHidden(2, true);
        View.setCurrentIndex(Model.index(1, 1));
    }

    void AddRow(const QString &code, const QString &name, double amount, const QString &memo)
    {
        auto *value = new QStandardItem;
        value->setData(amount, Qt::EditRole);
        Model.appendRow({new QStandardItem(code), new QStandardItem(name),
                         new QStandardItem(QStringLiteral("x")), value, new QStandardItem(memo)});
    }

    QStandardItemModel Model;
    QTableView View;
};

// A grid of some thousand rows: codes, names, amounts and dates.
class TLongGrid
{
public:
    explicit TLongGrid(int rows)
        : Model(0, 4)
    {
        Model.setHorizontalHeaderLabels(
            {QStringLiteral("코드"), QStringLiteral("품목"), QStringLiteral("금액"), QStringLiteral("일자")});
        for (int r = 0; r < rows; ++r) {
            auto *amount = new QStandardItem;
            amount->setData(r * 1.25 - 100, Qt::EditRole);
            auto *date = new QStandardItem;
            date->setData(QDate(2024, 1, 1).addDays(r % 366), Qt::EditRole);
            Model.appendRow({new QStandardItem(QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'))),
                             new QStandardItem(QStringLiteral("품목 %1").arg(r % 37)), amount, date});
        }
        View.setModel(&Model);
    }

    QStandardItemModel Model;
    QTableView View;
};

// Records the rows reported and the packing; asks to stop once so many rows were written, or in a later
// phase of the export.
class TRecordingProgress : public TGridExportProgress
{
public:
    enum TPhase { Never, WhilePacking, Packed, Written };

    void SetProgress(int position, int maximum) override
    {
        Progress.Record(position, maximum);
        Last = position;
        Maximum = maximum;
    }
    void SetPacking(int permille) override { Packing << permille; }
    bool StopRequested() const override
    {
        if (StopAt > 0)
            return Last >= StopAt;
        switch (StopIn) {
        case WhilePacking:
            return !Packing.isEmpty();
        case Packed:
            return Packing.contains(1000);
        case Written:
            // Asked once more after the last row's report: the rows are all in the file.
            return Maximum > 0 && Last == Maximum && ++m_askedAtEnd > 1;
        case Never:
            break;
        }
        return false;
    }

    TProgressRecord Progress;
    QList<int> Packing;
    int Last = 0;
    int Maximum = 0;
    int StopAt = 0;
    TPhase StopIn = Never; // when StopAt is 0

private:
    mutable int m_askedAtEnd = 0;
};

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A run of the program killed while it wrote its partial file: made by a process that ends without
// removing anything, as a kill leaves it.
QString KilledExportLeftover(const QString &target)
{
    int pipeEnds[2] = {-1, -1};
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        auto *partial = new TPartialFile(target); // never freed: the process just ends
        QFile file(partial->FileName());
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(100000, 'x'));
        file.close();
        const QByteArray name = QFile::encodeName(partial->FileName());
        static_cast<void>(::write(pipeEnds[1], name.constData(), size_t(name.size())));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray name;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        name.append(buffer, got);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QFile::decodeName(name);
}

int OpenFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Another account of a shared group folder (no sticky bit) swapping a link to a file of the user's in at
// the partial file's name: a link made beside it and renamed over it, once the export has made the file
// and before it writes anything, or while it writes the rows.
class TLinkSwap
{
public:
    explicit TLinkSwap(const QString &victim)
        : m_victim(victim)
    {}
    ~TLinkSwap() { TPartialFile::SetMadeHook({}); }

    void AtMaking()
    {
        TPartialFile::SetMadeHook([this](const QString &fileName) { Swap(fileName); });
    }
    void Swap(const QString &fileName)
    {
        const QString link = QFileInfo(fileName).absolutePath() + QStringLiteral("/planted");
        Swapped =
            ::symlink(QFile::encodeName(m_victim).constData(), QFile::encodeName(link).constData()) == 0 &&
            ::rename(QFile::encodeName(link).constData(), QFile::encodeName(fileName).constData()) == 0;
        PartialName = fileName;
    }

    bool Swapped = false;
    QString PartialName;

private:
    QString m_victim;
};

// Swaps the link in when the export tells of its first rows.
class TSwappingProgress : public TRecordingProgress
{
public:
    TSwappingProgress(TLinkSwap &swap, const QString &partialName)
        : m_swap(swap)
        , m_partialName(partialName)
    {}
    void SetProgress(int position, int maximum) override
    {
        TRecordingProgress::SetProgress(position, maximum);
        if (position > 0 && !m_swap.Swapped)
            m_swap.Swap(m_partialName);
    }

private:
    TLinkSwap &m_swap;
    QString m_partialName;
};

// The three saves a user makes: a grid as text or as a workbook, and a printout as a PDF file.
enum TSaveKind { TextFile, Workbook, PdfFile };

// A page with a line of text: what a report's printout draws.
bool DrawPage(QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.drawText(100, 100, QStringLiteral("현금출납장"));
    return painter.end();
}

// Saves as the user does: the file dialog (and whatever follows it) answered by the responder.
void SaveAs(TSaveKind kind, QTableView *grid)
{
    switch (kind) {
    case TextFile:
        ExportGridToText(grid);
        break;
    case Workbook:
        ExportGridToExcel(grid);
        break;
    case PdfFile: {
        TPrinterChoice job = ReportPrinterChoice();
        job.PrinterName = PdfPrinterName;
        job.OutputFile.clear();
        PrintJob(job, QStringLiteral("현금출납장"), &DrawPage);
        break;
    }
    }
}

// Records, at every question, what the folder held at that moment.
class TQuestionWatch : public TScriptedResponder
{
public:
    explicit TQuestionWatch(const QString &folder)
        : m_folder(folder)
    {}
    TDialogAnswer Respond(const TDialogRequest &request) override
    {
        if (request.kind == TDialogRequest::Message && request.buttons.testFlag(TDialogs::Yes))
            FilesAtQuestion = FilesIn(m_folder);
        return TScriptedResponder::Respond(request);
    }

    QStringList FilesAtQuestion;

private:
    QString m_folder;
};

// Records, while the workbook's rows are written and while it is packed, what the shared folder and the
// folder of the private folders hold.
class TWorkWatch : public TRecordingProgress
{
public:
    explicit TWorkWatch(const QString &shared)
        : m_shared(shared)
    {}
    void SetProgress(int position, int maximum) override
    {
        TRecordingProgress::SetProgress(position, maximum);
        if (position > 0)
            Look();
    }
    void SetPacking(int permille) override
    {
        TRecordingProgress::SetPacking(permille);
        Look();
    }

    QStringList Shared;
    int PrivateFolders = 0; // the most seen at once

private:
    void Look()
    {
        Shared += FilesIn(m_shared);
        PrivateFolders = std::max(PrivateFolders, int(FilesIn(TPrivateFolder::Parent()).size()));
    }

    QString m_shared;
};

// What another account could do to a killed export's leftover and its record, or to the folders that keep
// the records, to have a file of the user's removed at the next start or export. The first leave the
// records folder safe.
enum TForgery {
    RecordNamesNoPartialFile,
    RecordOfAnotherUser,
    RecordOthersMayRead,
    NotYetMadeNamingAWrittenFile,
    NotYetMadeNamingALaterFile,
    RecordsFolderOfAnotherUser,
    RecordsFolderGroupMayWrite,
    RecordsFolderALink,
    SettingsFolderALinkIntoSharedFolder
};

// Puts the settings folder and its records folder back as they were, without records, when it goes.
class TRecordsRestore
{
public:
    TRecordsRestore() = default;
    ~TRecordsRestore()
    {
        const QByteArray settings = QFile::encodeName(ConfigFolder());
        const QString moved = QFileInfo(ConfigFolder()).symLinkTarget();
        if (!moved.isEmpty() && ::unlink(settings.constData()) == 0)
            ::rename(QFile::encodeName(moved).constData(), settings.constData());
        const QString records = PartialFileRecords();
        const QByteArray folder = QFile::encodeName(records);
        if (QFileInfo(records).isSymLink()) {
            ::unlink(folder.constData());
            return;
        }
        static_cast<void>(::chown(folder.constData(), ::geteuid(), ::getegid()));
        ::chmod(folder.constData(), 0700);
        for (const QString &name : FilesIn(records))
            QFile::remove(QDir(records).filePath(name));
    }
    TRecordsRestore(const TRecordsRestore &) = delete;
    TRecordsRestore &operator=(const TRecordsRestore &) = delete;
};

// What the records folder held when an export had made its partial file.
class TRecordsWhileWriting
{
public:
    TRecordsWhileWriting()
    {
        TPartialFile::SetMadeHook([this](const QString &) { Records = FilesIn(PartialFileRecords()); });
    }
    ~TRecordsWhileWriting() { TPartialFile::SetMadeHook({}); }
    TRecordsWhileWriting(const TRecordsWhileWriting &) = delete;
    TRecordsWhileWriting &operator=(const TRecordsWhileWriting &) = delete;

    QStringList Records;
};

mode_t ModeOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Saves straight to file, without the file dialog; true when the file was written.
bool SaveTo(TSaveKind kind, QTableView *grid, const QString &file)
{
    TRecordingProgress progress;
    switch (kind) {
    case TextFile:
        return WriteGridText(grid, file, progress).Outcome == TGridExportResult::Written;
    case Workbook:
        return WriteGridWorkbook(grid, file, progress).Outcome == TGridExportResult::Written;
    case PdfFile:
        break;
    }
    TPrinterChoice job = ReportPrinterChoice();
    job.PrinterName = PdfPrinterName;
    job.OutputFile = file;
    return PrintJob(job, QStringLiteral("현금출납장"), &DrawPage) == TPrintOutcome::Printed;
}

// The file name a save of kind gives base.
QString SavedName(TSaveKind kind, const QString &base)
{
    return base + (kind == Workbook   ? QStringLiteral(".xlsx")
                   : kind == TextFile ? QStringLiteral(".txt")
                                      : QStringLiteral(".pdf"));
}

// Whether the file begins as a save of kind of TExportGrid's rows does.
bool SavedAs(TSaveKind kind, const QString &file)
{
    return ReadFile(file).startsWith(kind == PdfFile    ? QByteArray("%PDF")
                                     : kind == Workbook ? QByteArray("PK")
                                                        : QByteArray("00123\t"));
}

// Each case a row at the next start and a row at the next export ("atExport").
template<typename T>
void AddStartAndExportRows(const char *column, const QList<std::pair<T, const char *>> &cases)
{
    QTest::addColumn<int>(column);
    QTest::addColumn<bool>("atExport");
    for (const auto &[value, name] : cases) {
        QTest::addRow("%s, next start", name) << int(value) << false;
        QTest::addRow("%s, next export", name) << int(value) << true;
    }
}

// What is at the file's name before it is replaced.
enum TReplaced { NoFile, OwnFile, LinkToOwnFile, AnotherUsersFile };

// A record of a partial file that a killed save left under its unfinished name (".rec.new").
enum TUnrenamed { WholeAndSettled, WholeAndYoung, OthersMayRead, AnotherUsersRecord };

constexpr gid_t FolderGroup = 47001; // what a shared folder's setgid bit gives the files made in it
constexpr gid_t FileGroup = 47002;   // another group of the file's owner
constexpr uid_t Nobody = 65534;

gid_t GroupOf(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_gid : gid_t(-1);
}

// Runs work in a child process, which ends with what work answers; its exit code, or -1 when it did not
// end so (killed once it has taken HangGuardMs).
int InChild(const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    if (child < 0)
        return -1;
    int status = 0;
    const QDeadlineTimer giveUp(HangGuardMs);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (giveUp.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QTest::qSleep(10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where a save is killed: at its work (see TKilledSave::Run), or once its partial file (for a workbook, its
// packing folder) is recorded, before or just after it is made.
enum class TKillAt { Working, Recorded, Made };

// A save killed with the program at a moment of its work, in a child process that says when it has come
// there and is then killed, with the packer it started; this process waits for both.
class TKilledSave
{
public:
    TKilledSave() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); } // the packer, orphaned, is this process's
    ~TKilledSave() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    TKilledSave(const TKilledSave &) = delete;
    TKilledSave &operator=(const TKilledSave &) = delete;

    // Saves the grid to file as kind; killed while the rows are written (a text file), while the workbook
    // is packed, or while the PDF file is printed. Whether the kill came there.
    // Or killed at the partial file (for a workbook, its packing folder) as at says; Named is then its path.
    bool Run(TSaveKind kind, QTableView *grid, const QString &file, TKillAt at = TKillAt::Working)
    {
        int pipeEnds[2] = {-1, -1};
        if (::pipe(pipeEnds) != 0)
            return false;
        const pid_t child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            ::close(pipeEnds[0]);
            s_arrived = pipeEnds[1];
            if (at != TKillAt::Working) {
                const TPartialFile::TStep killed =
                    at == TKillAt::Recorded ? TPartialFile::TStep::Recorded : TPartialFile::TStep::Created;
                TPartialFile::SetStepHook([kind, killed](TPartialFile::TStep step, const QString &name) {
                    if (step == killed && (kind != Workbook || QFileInfo(name).fileName().startsWith(
                                                                   QStringLiteral(".packing."))))
                        Arrived(QFile::encodeName(name));
                });
            }
            Save(kind, grid, file);
            ::_exit(1); // never came to the moment
        }
        ::close(pipeEnds[1]);
        pollfd told = {pipeEnds[0], POLLIN, 0};
        char said[PIPE_BUF] = {};
        const ssize_t got = ::poll(&told, 1, HangGuardMs) == 1 ? ::read(pipeEnds[0], said, sizeof said) : 0;
        const bool arrived = got > 0;
        if (at != TKillAt::Working && arrived)
            Named = QFile::decodeName(QByteArray(said, got));
        ::close(pipeEnds[0]);
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
        while (::waitpid(-child, nullptr, 0) > 0 || errno == EINTR) {
        }
        return arrived;
    }

    QString Named;

private:
    // Tells what it came to (said in one write) and waits for the kill.
    [[noreturn]] static void Arrived(const QByteArray &what = "k")
    {
        static_cast<void>(::write(s_arrived, what.constData(), size_t(what.size())));
        for (;;)
            ::pause();
    }

    // Stalls at the first rows written, or at the packing.
    class TStalling : public TGridExportProgress
    {
    public:
        explicit TStalling(bool atRows)
            : m_atRows(atRows)
        {}
        void SetProgress(int position, int) override
        {
            if (m_atRows && position > 0)
                Arrived();
        }
        void SetPacking(int) override { Arrived(); }

    private:
        bool m_atRows;
    };

    static void Save(TSaveKind kind, QTableView *grid, const QString &file)
    {
        TStalling progress(kind == TextFile);
        if (kind == TextFile) {
            WriteGridText(grid, file, progress);
            return;
        }
        if (kind == Workbook) {
            WriteGridWorkbook(grid, file, progress);
            return;
        }
        TPrinterChoice job = ReportPrinterChoice();
        job.PrinterName = PdfPrinterName;
        job.OutputFile = file;
        PrintJob(job, QStringLiteral("현금출납장"), [](QPrinter &printer) {
            QPainter painter(&printer);
            painter.drawText(100, 100, QStringLiteral("현금출납장"));
            Arrived();
            return false;
        });
    }

    static inline int s_arrived = -1;
};

// The identity a record gives what it names, as the file system tells it of path: device, inode, birth
// (where kept) and owner.
QByteArray IdentityLine(const QString &path)
{
    struct statx info = {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_INO | STATX_UID | STATX_BTIME, &info) != 0)
        return {};
    const bool born = info.stx_mask & STATX_BTIME;
    return QByteArray::number((quint64(info.stx_dev_major) << 32) | info.stx_dev_minor) + ' ' +
           QByteArray::number(quint64(info.stx_ino)) + ' ' +
           QByteArray::number(born ? qint64(info.stx_btime.tv_sec) : 0) + ' ' +
           QByteArray::number(born ? info.stx_btime.tv_nsec : 0) + ' ' + QByteArray::number(info.stx_uid);
}

// The line a record gives the folder at path, what it is made in: device and inode.
QByteArray FolderLine(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number((quint64(major(info.st_dev)) << 32) | minor(info.st_dev)) + ' ' +
           QByteArray::number(quint64(info.st_ino));
}

// Makes the records older than a minute: settled, so that the next start looks at what they name.
void SettleRecords()
{
    const QString folder = PartialFileRecords();
    const struct timeval settled[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
    for (const QString &record : FilesIn(folder))
        QVERIFY(::utimes(QFile::encodeName(QDir(folder).filePath(record)).constData(), settled) == 0);
}

// A record of the user's, of the records' mode, naming path with identity.
QString WriteOwnRecord(const QString &name, const QString &path, const QByteArray &identity)
{
    const QString record = QDir(PartialFileRecords()).filePath(name);
    WriteFile(record, QFile::encodeName(path) + '\n' + identity + '\n');
    ::chmod(QFile::encodeName(record).constData(), 0600);
    return record;
}

// What a killed export's leftovers sit among and must outlast: a folder named as a packing folder that
// no export made, holding a file of the user's; a record of the user's naming it with another identity
// than its own; and, where root can make one, another user's record naming it as it is.
class TNotOurs
{
public:
    explicit TNotOurs(const QString &folder)
        : Folder(QDir(folder).filePath(QStringLiteral(".packing.abc123")))
    {
        QDir().mkdir(Folder);
        WriteFile(QDir(Folder).filePath(QStringLiteral("mine")), "mine");
        const QByteArray identity = IdentityLine(Folder);
        QByteArray other = identity;
        other.replace(' ' + identity.split(' ').at(1) + ' ', ' ' + QByteArray("1") + ' ');
        WriteOwnRecord(QStringLiteral("forged.rec"), Folder, other);
        if (::geteuid() == 0) {
            AnotherUsers = WriteOwnRecord(QStringLiteral("another user's.rec"), Folder, identity);
            static_cast<void>(::chown(QFile::encodeName(AnotherUsers).constData(), Nobody, Nobody));
        }
    }

    // What of them the records folder keeps.
    QStringList Records() const
    {
        return AnotherUsers.isEmpty() ? QStringList() : QStringList{QFileInfo(AnotherUsers).fileName()};
    }

    QString Folder;
    QString AnotherUsers;
};

// The partial file as the export had made it, before anything was written in it.
class TPartialWhenMade
{
public:
    TPartialWhenMade()
    {
        TPartialFile::SetMadeHook(
            [this](const QString &fileName) { ::lstat(QFile::encodeName(fileName).constData(), &Made); });
    }
    ~TPartialWhenMade() { TPartialFile::SetMadeHook({}); }
    TPartialWhenMade(const TPartialWhenMade &) = delete;
    TPartialWhenMade &operator=(const TPartialWhenMade &) = delete;

    struct stat Made = {};
};

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT
private slots:
    void spreadsheetAvailable() { QVERIFY(ExcelAvailable); }

    void workbook()
    {
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("목록")));
        ExportGridToExcel(&grid.View);

        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).kind, TDialogRequest::SaveFile);
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("파일로 저장"));
        QCOMPARE(responder.Asked.at(0).filter, QStringLiteral("엑셀 문서 (*.xlsx)"));
        QCOMPARE(responder.Asked.at(1).text, QStringLiteral("작업을 완료하였습니다."));
        QCOMPARE(responder.Asked.at(1).caption, QStringLiteral("엑셀 문서로 저장"));

        const QString path = dir.filePath(QStringLiteral("목록.xlsx"));
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        const QMap<QString, TCell> cells = ReadSheet(path);
        QCOMPARE(cells.value(QStringLiteral("A1")).Value, QStringLiteral("코드"));
        QCOMPARE(cells.value(QStringLiteral("C1")).Value,
                 QStringLiteral("금액")); // the hidden column is left out
        QCOMPARE(cells.value(QStringLiteral("D1")).Value, QStringLiteral("메모"));
        QVERIFY(!cells.contains(QStringLiteral("E1")));
        QVERIFY(cells.value(QStringLiteral("A2")).IsText);
        QCOMPARE(cells.value(QStringLiteral("A2")).Value, QStringLiteral("00123"));
        QCOMPARE(cells.value(QStringLiteral("A3")).Value, QStringLiteral("0045"));
        QVERIFY(cells.value(QStringLiteral("A4")).IsText);
        QCOMPARE(cells.value(QStringLiteral("B3")).Value, QStringLiteral("<A&B> \"무역\""));
        QVERIFY(!cells.value(QStringLiteral("C2")).IsText);
        QCOMPARE(cells.value(QStringLiteral("C2")).Value.toDouble(), 1234.5);
        QCOMPARE(cells.value(QStringLiteral("C3")).Value.toDouble(), -20.0);
        QCOMPARE(cells.value(QStringLiteral("C4")).Value.toDouble(), 0.0);
        QVERIFY(!cells.contains(QStringLiteral("D3"))); // an empty value stays an empty cell
        QVERIFY(!cells.contains(QStringLiteral("A5")));
        QCOMPARE(grid.View.currentIndex(), grid.Model.index(1, 1));
    }

    // A figure of twelve whole digits and four decimals goes into the workbook as a number that reads back
    // as the same figure, and one past what a double holds as its exact digits; the text file writes the
    // exact digits of each.
    void figuresKeepEveryDecimal()
    {
        const QList<qint64> figures = {1999999999999998,
                                       999999999999999,
                                       -999999999999999,
                                       12345678901234567,
                                       std::numeric_limits<qint64>::min(),
                                       10000000000000000};
        QStandardItemModel model(0, 1);
        model.setHorizontalHeaderLabels({QStringLiteral("재고금액")});
        for (const qint64 raw : figures) {
            auto *item = new QStandardItem;
            item->setData(QVariant::fromValue(Currency::fromRaw(raw)), Qt::EditRole);
            model.appendRow(item);
        }
        QTableView view;
        view.setModel(&model);
        QTemporaryDir dir;
        TRecordingProgress progress;
        const QString workbook = dir.filePath(QStringLiteral("금액.xlsx"));
        QCOMPARE(int(WriteGridWorkbook(&view, workbook, progress).Outcome), int(TGridExportResult::Written));
        const QMap<QString, TCell> cells = ReadSheet(workbook);
        const auto cell = [&cells](int row) { return cells.value(QStringLiteral("A%1").arg(row + 2)); };
        QCOMPARE(cell(0).Value, QStringLiteral("199999999999.9998"));
        for (const int row : {0, 1, 2, 5}) {
            QVERIFY2(!cell(row).IsText, qPrintable(cell(row).Value));
            QCOMPARE(Currency::fromDouble(cell(row).Value.toDouble()), Currency::fromRaw(figures.at(row)));
        }
        for (const int row : {3, 4}) {
            QVERIFY(cell(row).IsText);
            QCOMPARE(cell(row).Value, Currency::fromRaw(figures.at(row)).toString());
        }

        const QString text = dir.filePath(QStringLiteral("금액.txt"));
        QCOMPARE(int(WriteGridText(&view, text, progress).Outcome), int(TGridExportResult::Written));
        QCOMPARE(QString::fromUtf8(ReadFile(text)),
                 QStringLiteral("199999999999.9998\t\r\n99999999999.9999\t\r\n-99999999999.9999\t\r\n"
                                "1234567890123.4567\t\r\n-922337203685477.5808\t\r\n1000000000000\t\r\n"));
    }

    // Every cell of a few thousand rows read back from the workbook; the progress counts the rows.
    void longGridReadBack()
    {
        const int rows = 3000;
        TLongGrid grid(rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("긴목록.xlsx"));
        TRecordingProgress progress;
        QCOMPARE(int(WriteGridWorkbook(&grid.View, path, progress).Outcome), int(TGridExportResult::Written));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("긴목록.xlsx")});
        QVERIFY(progress.Progress.Monotonic());
        QVERIFY(progress.Progress.ReachedEnd());
        QVERIFY(progress.Progress.Moves() >= rows / 512);

        const QMap<QString, TCell> cells = ReadSheet(path);
        QCOMPARE(cells.size(), (rows + 1) * 4);
        QCOMPARE(cells.value(QStringLiteral("D1")).Value, QStringLiteral("일자"));
        for (int r = 0; r < rows; ++r) {
            const QString n = QString::number(r + 2);
            const TCell code = cells.value(QStringLiteral("A") + n);
            QVERIFY(code.IsText);
            QCOMPARE(code.Value, QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0')));
            QCOMPARE(cells.value(QStringLiteral("B") + n).Value, QStringLiteral("품목 %1").arg(r % 37));
            QCOMPARE(cells.value(QStringLiteral("C") + n).Value.toDouble(), r * 1.25 - 100);
            // A date is the spreadsheet's day number.
            QCOMPARE(cells.value(QStringLiteral("D") + n).Value.toInt(),
                     int(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1).addDays(r % 366))));
        }
    }

    void stopMidwayLeavesNoFile_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("workbook") << true;
        QTest::newRow("text") << false;
    }

    // Stopped after some rows: the file that was there stays as it was, nothing else is left behind.
    void stopMidwayLeavesNoFile()
    {
        QFETCH(bool, workbook);
        TLongGrid grid(5000);
        QTemporaryDir dir;
        const QString path =
            dir.filePath(workbook ? QStringLiteral("목록.xlsx") : QStringLiteral("목록.txt"));
        QFile before(path);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.write("before");
        before.close();
        const int files = OpenFiles();
        TRecordingProgress progress;
        progress.StopAt = 2000;
        const TGridExportResult result = workbook ? WriteGridWorkbook(&grid.View, path, progress)
                                                  : WriteGridText(&grid.View, path, progress);
        QCOMPARE(int(result.Outcome), int(TGridExportResult::Stopped));
        // At the first report after the stop was asked.
        QVERIFY(progress.Last >= 2000 && progress.Last < 2000 + 512);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
        QCOMPARE(OpenFiles(), files); // the rows written so far are no longer held in a temporary file
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("before"));
    }

    void stopInEachPhaseKeepsOldFile_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<int>("phase");
        QTest::newRow("workbook: writing the rows") << true << 2000 << int(TRecordingProgress::Never);
        QTest::newRow("workbook: packing") << true << 0 << int(TRecordingProgress::WhilePacking);
        QTest::newRow("workbook: packed, not yet in place") << true << 0 << int(TRecordingProgress::Packed);
        QTest::newRow("text: writing the rows") << false << 2000 << int(TRecordingProgress::Never);
        QTest::newRow("text: written, not yet in place") << false << 0 << int(TRecordingProgress::Written);
    }

    // A stop in any phase of an export keeps the file that was there, and leaves nothing beside it: no
    // partial file, no record of one, no process still packing.
    void stopInEachPhaseKeepsOldFile()
    {
        QFETCH(bool, workbook);
        QFETCH(int, stopAt);
        QFETCH(int, phase);
        TLongGrid grid(20000);
        QTemporaryDir dir;
        const QString path =
            dir.filePath(workbook ? QStringLiteral("목록.xlsx") : QStringLiteral("목록.txt"));
        WriteFile(path, "before");
        TRecordingProgress progress;
        progress.StopAt = stopAt;
        progress.StopIn = TRecordingProgress::TPhase(phase);
        const TGridExportResult result = workbook ? WriteGridWorkbook(&grid.View, path, progress)
                                                  : WriteGridText(&grid.View, path, progress);
        QCOMPARE(int(result.Outcome), int(TGridExportResult::Stopped));
        QCOMPARE(FilesIn(dir.path()), QStringList{QFileInfo(path).fileName()});
        QCOMPARE(ReadFile(path), QByteArray("before"));
        QVERIFY(FilesIn(PartialFileRecords()).isEmpty());
        QCOMPARE(::waitpid(-1, nullptr, WNOHANG), -1); // no child left
        if (phase == TRecordingProgress::WhilePacking) {
            // Stopped at the first word of the packing, which never came to its end.
            QCOMPARE(progress.Packing.size(), 1);
            QVERIFY(progress.Packing.first() < 1000);
        }
    }

    // The packing of a long workbook is told in steps, never back, up to its end, and the workbook is
    // whole.
    void packingReportsProgress()
    {
        const int rows = 60000;
        TLongGrid grid(rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("긴목록.xlsx"));
        TRecordingProgress progress;
        QCOMPARE(int(WriteGridWorkbook(&grid.View, path, progress).Outcome), int(TGridExportResult::Written));
        QVERIFY(std::is_sorted(progress.Packing.cbegin(), progress.Packing.cend()));
        QCOMPARE(progress.Packing.last(), 1000);
        QList<int> steps = progress.Packing;
        steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
        QVERIFY2(steps.size() >= 3, qPrintable(QStringLiteral("%1 steps").arg(steps.size())));
        const QMap<QString, TCell> cells = ReadSheet(path);
        QCOMPARE(cells.size(), (rows + 1) * 4);
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(rows + 1)).Value,
                 QStringLiteral("%1").arg(rows - 1, 6, 10, QLatin1Char('0')));
    }

    void leftoversOfKilledExport_data()
    {
        QTest::addColumn<bool>("atExport");
        QTest::newRow("next export") << true;
        QTest::newRow("next start") << false;
    }

    // The partial file of an export killed with the program is removed at the next export (to any name)
    // and at the next start.
    void leftoversOfKilledExport()
    {
        QFETCH(bool, atExport);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("목록.xlsx"));
        const QString leftover = KilledExportLeftover(target);
        QCOMPARE(leftover, target + QStringLiteral(".part"));
        QCOMPARE(QFileInfo(leftover).size(), 100000);
        QCOMPARE(FilesIn(PartialFileRecords()).size(), 1);
        // Records a run was writing when killed: one long ago goes, one just begun (another copy's) stays.
        const QString records = PartialFileRecords();
        const QString stale = QDir(records).filePath(QStringLiteral("stale.rec.new"));
        const QString fresh = QDir(records).filePath(QStringLiteral("fresh.rec.new"));
        WriteFile(stale, "half");
        WriteFile(fresh, "half");
        const struct timeval longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        QVERIFY(::utimes(QFile::encodeName(stale).constData(), longAgo) == 0);
        if (atExport) {
            TExportGrid grid;
            TRecordingProgress progress;
            QCOMPARE(int(WriteGridWorkbook(&grid.View, dir.filePath(QStringLiteral("다른.xlsx")), progress)
                             .Outcome),
                     int(TGridExportResult::Written));
            QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("다른.xlsx")});
        } else {
            QCOMPARE(RemoveLeftoverPartialFiles(), 1);
            QVERIFY(FilesIn(dir.path()).isEmpty());
        }
        QCOMPARE(FilesIn(records), QStringList{QStringLiteral("fresh.rec.new")});
        QFile::remove(fresh);
    }

    void killedSaveLeavesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("atMaking");
        QTest::addColumn<bool>("atExport");
        const struct
        {
            TSaveKind Kind;
            bool AtMaking;
            const char *Name;
        } cases[] = {{TextFile, false, "text, killed writing the rows"},
                     {Workbook, false, "workbook, killed packing"},
                     {PdfFile, false, "PDF file, killed printing"},
                     {TextFile, true, "text, killed once its partial file exists"},
                     {Workbook, true, "workbook, killed once its packing folder exists"}};
        for (const auto &c : cases) {
            QTest::addRow("%s, next start", c.Name) << int(c.Kind) << c.AtMaking << false;
            QTest::addRow("%s, next export", c.Name) << int(c.Kind) << c.AtMaking << true;
        }
    }

    // Whatever a save killed with the program left, beside the file (its partial file, the packer's
    // folder with a file the packer had not unlinked yet), in the settings folder (their records) and in
    // the private folders, goes at the next start or export; nothing else does.
    void killedSaveLeavesNothing()
    {
        QFETCH(int, kind);
        QFETCH(bool, atMaking);
        QFETCH(bool, atExport);
        QTemporaryDir dir;
        const QString name = SavedName(TSaveKind(kind), QStringLiteral("목록"));
        const QString file = dir.filePath(name);
        WriteFile(file, "before");
        const TRecordsRestore restore;
        const QStringList records = FilesIn(PartialFileRecords());
        TLongGrid grid(3000);
        {
            TKilledSave killed;
            QVERIFY(
                killed.Run(TSaveKind(kind), &grid.View, file, atMaking ? TKillAt::Made : TKillAt::Working));
        }
        QCOMPARE(FilesIn(PartialFileRecords()).size(), records.size() + (kind == Workbook ? 2 : 1));
        if (atMaking) {
            // Just made, it may be another copy's, about to be recorded whole: left for a minute.
            if (kind == TextFile) {
                QCOMPARE(RemoveLeftoverPartialFiles(), 0);
                QCOMPARE(QFileInfo(file + QStringLiteral(".part")).size(), 0);
            }
            const QString folder = PartialFileRecords();
            const struct timeval settled[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
            for (const QString &record : FilesIn(folder))
                QVERIFY(::utimes(QFile::encodeName(QDir(folder).filePath(record)).constData(), settled) == 0);
        }
        const TNotOurs notOurs(dir.path());
        QStringList left = FilesIn(dir.path());
        QVERIFY2(left.contains(name + QStringLiteral(".part")), qPrintable(left.join(QLatin1Char(' '))));
        QStringList packing = left.filter(QRegularExpression(QStringLiteral("^\\.packing\\.(?!abc123)")));
        QCOMPARE(packing.size(), kind == Workbook ? 1 : 0);
        if (kind == Workbook &&
            !atMaking) // as the packer leaves a file killed between making and unlinking it
            WriteFile(QDir(dir.filePath(packing.first())).filePath(QStringLiteral("tmpfileXXXXXX")), "rows");
        if (kind != TextFile)
            QCOMPARE(FilesIn(TPrivateFolder::Parent()).size(), 1);

        QStringList kept = {name, QStringLiteral(".packing.abc123")};
        if (atExport) {
            TExportGrid other;
            QVERIFY(SaveTo(TextFile, &other.View, dir.filePath(QStringLiteral("다른.txt"))));
            kept << QStringLiteral("다른.txt");
        } else {
            QCOMPARE(RemoveLeftoverPartialFiles(), kind == Workbook ? 2 : 1);
        }
        left = FilesIn(dir.path());
        left.sort();
        kept.sort();
        QCOMPARE(left, kept);
        QCOMPARE(ReadFile(file), QByteArray("before"));
        QCOMPARE(FilesIn(notOurs.Folder), QStringList{QStringLiteral("mine")});
        QCOMPARE(FilesIn(PartialFileRecords()), notOurs.Records());
        QCOMPARE(FilesIn(TPrivateFolder::Parent()), QStringList());
    }

    void folderSwappedForALink_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("step");
        const QList<std::pair<TSaveKind, const char *>> kinds = {{TextFile, "text"}, {Workbook, "workbook"}};
        for (const auto &[kind, name] : kinds) {
            QTest::addRow("%s, before the stop removes the partial file", name)
                << int(kind) << int(TPartialFile::TStep::Removing);
            QTest::addRow("%s, before the file is put in place", name)
                << int(kind) << int(TPartialFile::TStep::Renaming);
        }
    }

    // The file's folder renamed away and a link to another folder of the user's put at its name, at the
    // moment the stop removes the partial file or the file is put in place: nothing changes in the other
    // folder; the export finishes in the folder it began in.
    void folderSwappedForALink()
    {
        QFETCH(int, kind);
        QFETCH(int, step);
        QTemporaryDir base;
        const QString shared = base.filePath(QStringLiteral("shared"));
        const QString moved = base.filePath(QStringLiteral("moved"));
        const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(shared) && QDir().mkdir(elsewhere));
        const QString name = SavedName(TSaveKind(kind), QStringLiteral("목록"));
        const QString part = name + QStringLiteral(".part");
        WriteFile(QDir(shared).filePath(name), "before");
        WriteFile(QDir(elsewhere).filePath(name), "mine");
        WriteFile(QDir(elsewhere).filePath(part), "mine too");
        bool swapped = false;
        TPartialFile::SetStepHook([&](TPartialFile::TStep at, const QString &) {
            if (int(at) == step && !swapped)
                swapped = QDir().rename(shared, moved) && QFile::link(elsewhere, shared);
        });
        TExportGrid grid;
        TRecordingProgress progress;
        const bool stop = step == int(TPartialFile::TStep::Removing);
        if (stop)
            progress.StopIn = kind == Workbook ? TRecordingProgress::Packed : TRecordingProgress::Written;
        const QString file = QDir(shared).filePath(name);
        const TGridExportResult result = kind == Workbook ? WriteGridWorkbook(&grid.View, file, progress)
                                                          : WriteGridText(&grid.View, file, progress);
        TPartialFile::SetStepHook({});
        QVERIFY(swapped);
        QCOMPARE(int(result.Outcome), int(stop ? TGridExportResult::Stopped : TGridExportResult::Written));
        QCOMPARE(FilesIn(elsewhere), (QStringList{name, part}));
        QCOMPARE(ReadFile(QDir(elsewhere).filePath(name)), QByteArray("mine"));
        QCOMPARE(ReadFile(QDir(elsewhere).filePath(part)), QByteArray("mine too"));
        QCOMPARE(FilesIn(moved), QStringList{name});
        if (stop)
            QCOMPARE(ReadFile(QDir(moved).filePath(name)), QByteArray("before"));
        else
            QVERIFY(SavedAs(TSaveKind(kind), QDir(moved).filePath(name)));
        QVERIFY(FilesIn(PartialFileRecords()).isEmpty());
    }

    void recordedFolderSwappedForALink_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("killedAt");
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<bool>("throughLink");
        const QList<std::pair<TSaveKind, const char *>> kinds = {{TextFile, "text, its partial file"},
                                                                 {Workbook, "workbook, its packing folder"}};
        for (const auto &[kind, name] : kinds) {
            QTest::addRow("%s recorded, not made; folder swapped", name)
                << int(kind) << int(TKillAt::Recorded) << true << false;
            QTest::addRow("%s just made; folder swapped", name)
                << int(kind) << int(TKillAt::Made) << true << false;
            QTest::addRow("%s just made; folder kept", name)
                << int(kind) << int(TKillAt::Made) << false << false;
            QTest::addRow("%s just made; folder kept, named through a link", name)
                << int(kind) << int(TKillAt::Made) << false << true;
        }
    }

    // A save killed once its partial file (a workbook: its packing folder) is recorded, before or just
    // after it is made; then the file's folder renamed away and a link put at its name to another folder
    // of the user's, holding at the recorded name an empty file (an empty folder of the user's alone) made
    // then. The next start removes nothing there and forgets the records; a folder left in its place loses
    // the leftovers, also when the user named it through a link.
    void recordedFolderSwappedForALink()
    {
        QFETCH(int, kind);
        QFETCH(int, killedAt);
        QFETCH(bool, swapped);
        QFETCH(bool, throughLink);
        QTemporaryDir base;
        const TRecordsRestore restore;
        const QString shared = base.filePath(QStringLiteral("shared"));
        const QString moved = base.filePath(QStringLiteral("moved"));
        const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(shared) && QDir().mkdir(elsewhere));
        const QString name = SavedName(TSaveKind(kind), QStringLiteral("목록"));
        const QString named = throughLink ? base.filePath(QStringLiteral("named")) : shared;
        QVERIFY(!throughLink || QFile::link(shared, named));
        const QString file = QDir(named).filePath(name);
        WriteFile(file, "before");
        TExportGrid grid;
        QString recorded;
        {
            TKilledSave killed;
            QVERIFY(killed.Run(TSaveKind(kind), &grid.View, file, TKillAt(killedAt)));
            recorded = QFileInfo(killed.Named).fileName();
        }
        QCOMPARE(FilesIn(PartialFileRecords()).size(), kind == Workbook ? 2 : 1);
        QCOMPARE(FilesIn(shared).contains(recorded), killedAt == int(TKillAt::Made));
        if (swapped) {
            QVERIFY(QDir().rename(shared, moved) && QFile::link(elsewhere, shared));
            const QString mine = QDir(elsewhere).filePath(recorded);
            if (kind == Workbook)
                QVERIFY(QDir().mkdir(mine) && ::chmod(QFile::encodeName(mine).constData(), 0700) == 0);
            else
                WriteFile(mine, QByteArray());
        }
        SettleRecords();
        QCOMPARE(RemoveLeftoverPartialFiles(), swapped ? 0 : kind == Workbook ? 2 : 1);
        QVERIFY(FilesIn(PartialFileRecords()).isEmpty());
        if (swapped)
            QCOMPARE(FilesIn(elsewhere), QStringList{recorded});
        else
            QCOMPARE(FilesIn(shared), QStringList{name});
        QCOMPARE(ReadFile(QDir(swapped ? moved : shared).filePath(name)), QByteArray("before"));
    }

    void recordsWithoutTheirFolder_data()
    {
        QTest::addColumn<bool>("made");
        QTest::newRow("recorded once made") << true;
        QTest::newRow("recorded before it was made") << false;
    }

    // A record of a build before, which named no folder: of a partial file recorded once made, the file
    // itself still tells it (its identity), and it goes; recorded before it was made, an empty file made
    // then at its name cannot be told from one of the user's: it stays, and the record goes.
    void recordsWithoutTheirFolder()
    {
        QFETCH(bool, made);
        QTemporaryDir dir;
        const TRecordsRestore restore;
        const QString leftover = KilledExportLeftover(dir.filePath(QStringLiteral("목록.txt")));
        QVERIFY(QFile::resize(leftover, 0));
        const QStringList records = FilesIn(PartialFileRecords());
        QCOMPARE(records.size(), 1);
        WriteOwnRecord(records.first(), leftover,
                       made ? IdentityLine(leftover)
                            : "0 0 " + QByteArray::number(qint64(::time(nullptr))) + " 0 " +
                                  QByteArray::number(::geteuid()));
        SettleRecords();
        QCOMPARE(RemoveLeftoverPartialFiles(), made ? 1 : 0);
        QCOMPARE(QFileInfo::exists(leftover), !made);
        QVERIFY(FilesIn(PartialFileRecords()).isEmpty());
    }

    void recordsOfTheVersionBefore_data()
    {
        QTest::addColumn<bool>("atExport");
        QTest::newRow("next start") << false;
        QTest::newRow("next export") << true;
    }

    // The version before kept its records readable by all (0644): such a record of the user's is removed
    // at the next start or export, and what it names is never removed for it. A link among the records is
    // no record of the user's: it stays, as does what it leads to.
    void recordsOfTheVersionBefore()
    {
        QFETCH(bool, atExport);
        QTemporaryDir dir;
        const TRecordsRestore restore;
        const QString part = dir.filePath(QStringLiteral("목록.txt.part"));
        WriteFile(part, "kept");
        const QString record = WriteOwnRecord(QStringLiteral("old.rec"), part, IdentityLine(part));
        QVERIFY(::chmod(QFile::encodeName(record).constData(), 0644) == 0);
        const QString linked = dir.filePath(QStringLiteral("linked"));
        WriteFile(linked, "linked");
        const QString link = QDir(PartialFileRecords()).filePath(QStringLiteral("link.rec"));
        QVERIFY(QFile::link(linked, link));
        if (atExport) {
            TExportGrid grid;
            QVERIFY(SaveTo(TextFile, &grid.View, dir.filePath(QStringLiteral("다른.txt"))));
        } else {
            QCOMPARE(RemoveLeftoverPartialFiles(), 0);
        }
        QCOMPARE(FilesIn(PartialFileRecords()), QStringList{QStringLiteral("link.rec")});
        QCOMPARE(ReadFile(part), QByteArray("kept"));
        QCOMPARE(ReadFile(linked), QByteArray("linked"));
        QVERIFY(QFile::remove(link));
    }

    // A packing folder that could not be removed (something not the packer's put in it) keeps its record,
    // and goes at the first start that can remove it.
    void packingFolderKeepsItsRecordUntilGone()
    {
        QTemporaryDir dir;
        const TRecordsRestore restore;
        class TPutInPacking : public TRecordingProgress
        {
        public:
            explicit TPutInPacking(const QString &folder)
                : m_folder(folder)
            {}
            void SetPacking(int permille) override
            {
                TRecordingProgress::SetPacking(permille);
                const QStringList packing = QDir(m_folder).entryList(
                    {QStringLiteral(".packing.*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
                if (Put.isEmpty() && packing.size() == 1 &&
                    QDir(QDir(m_folder).filePath(packing.first())).mkdir(QStringLiteral("sub")))
                    Put = QDir(m_folder).filePath(packing.first());
            }
            QString Put;

        private:
            QString m_folder;
        };
        TLongGrid grid(3000);
        TPutInPacking progress(dir.path());
        const QString file = dir.filePath(QStringLiteral("목록.xlsx"));
        QCOMPARE(int(WriteGridWorkbook(&grid.View, file, progress).Outcome), int(TGridExportResult::Written));
        QVERIFY(!progress.Put.isEmpty());
        QCOMPARE(FilesIn(progress.Put), QStringList{QStringLiteral("sub")});
        QCOMPARE(FilesIn(PartialFileRecords()).size(), 1);
        QCOMPARE(RemoveLeftoverPartialFiles(), 0);
        QCOMPARE(FilesIn(PartialFileRecords()).size(), 1);
        QVERIFY(QDir(progress.Put).rmdir(QStringLiteral("sub")));
        QCOMPARE(RemoveLeftoverPartialFiles(), 1);
        QVERIFY(!QFileInfo::exists(progress.Put));
        QVERIFY(FilesIn(PartialFileRecords()).isEmpty());
        QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("목록.xlsx")});
    }

    // Another account of a shared folder swaps a folder of the user's (holding a file) in at the packing
    // folder's name, the moment after it was made: the export never takes it (its file stays), and the
    // next start leaves it.
    void packingFolderSwappedOnceMade()
    {
        QTemporaryDir dir;
        const TRecordsRestore restore;
        QString swapped;
        TPartialFile::SetStepHook([&](TPartialFile::TStep step, const QString &name) {
            if (step != TPartialFile::TStep::Created || !swapped.isEmpty() ||
                !QFileInfo(name).fileName().startsWith(QStringLiteral(".packing.")))
                return;
            if (QDir().rename(name, dir.filePath(QStringLiteral("made"))) && QDir().mkdir(name) &&
                ::chmod(QFile::encodeName(name).constData(), 0700) == 0) {
                WriteFile(QDir(name).filePath(QStringLiteral("mine")), "mine");
                swapped = name;
            }
        });
        TLongGrid grid(3000);
        TRecordingProgress progress;
        const QString file = dir.filePath(QStringLiteral("목록.xlsx"));
        const TGridExportResult result = WriteGridWorkbook(&grid.View, file, progress);
        TPartialFile::SetStepHook({});
        QCOMPARE(int(result.Outcome), int(TGridExportResult::Written));
        QVERIFY(!swapped.isEmpty());
        QCOMPARE(ReadSheet(file).size(), 3001 * 4);
        QCOMPARE(FilesIn(swapped), QStringList{QStringLiteral("mine")});
        const QString folder = PartialFileRecords();
        const struct timeval settled[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
        for (const QString &record : FilesIn(folder))
            QVERIFY(::utimes(QFile::encodeName(QDir(folder).filePath(record)).constData(), settled) == 0);
        QCOMPARE(RemoveLeftoverPartialFiles(), 0);
        QCOMPARE(FilesIn(swapped), QStringList{QStringLiteral("mine")});
        QVERIFY(FilesIn(folder).isEmpty());
    }

    void unrenamedRecordOfKilledExport_data()
    {
        AddStartAndExportRows<TUnrenamed>("record", {{WholeAndSettled, "whole, older than a minute"},
                                                     {WholeAndYoung, "whole, just written"},
                                                     {OthersMayRead, "others may read it"},
                                                     {AnotherUsersRecord, "another user's"}});
    }

    // A save killed after it made its partial file but before it renamed the record of it leaves the file,
    // empty, and the record under its unfinished name. A whole record of the user's, older than any
    // write of one takes, has the file removed at the next start or export, as a record renamed does; a
    // younger one (another copy's, about to be renamed) and one another account could have written or
    // read are never honoured.
    void unrenamedRecordOfKilledExport()
    {
        QFETCH(int, record);
        QFETCH(bool, atExport);
        if (record == AnotherUsersRecord && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir dir;
        const TRecordsRestore restore;
        const QString leftover = KilledExportLeftover(dir.filePath(QStringLiteral("목록.txt")));
        QVERIFY(QFile::resize(leftover, 0));
        const QStringList records = FilesIn(PartialFileRecords());
        QCOMPARE(records.size(), 1);
        const QString renamed = QDir(PartialFileRecords()).filePath(records.first());
        const QString unrenamed = renamed + QStringLiteral(".new");
        QVERIFY(QFile::rename(renamed, unrenamed));
        const QByteArray path = QFile::encodeName(unrenamed);
        if (record != WholeAndYoung) {
            const struct timeval settled[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
            QVERIFY(::utimes(path.constData(), settled) == 0);
        }
        if (record == OthersMayRead)
            QVERIFY(::chmod(path.constData(), 0644) == 0);
        if (record == AnotherUsersRecord)
            QVERIFY(::chown(path.constData(), Nobody, Nobody) == 0);
        if (atExport) {
            TExportGrid grid;
            QVERIFY(SaveTo(TextFile, &grid.View, dir.filePath(QStringLiteral("다른.txt"))));
        } else {
            QCOMPARE(RemoveLeftoverPartialFiles(), record == WholeAndSettled ? 1 : 0);
        }
        QCOMPARE(QFileInfo::exists(leftover), record != WholeAndSettled);
        // Of no use to anyone once settled, unless another account's.
        QCOMPARE(QFileInfo::exists(unrenamed), record == WholeAndYoung || record == AnotherUsersRecord);
    }

    // Left alone: a partial file another copy of the program is writing (it holds the lock), and a file of
    // the user's that took a leftover's name; a file of the user's named like a partial file is never taken
    // over by an export.
    void leftoversNotOurs()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("목록.xlsx"));

        const QString busy = KilledExportLeftover(target);
        const int lock = ::open(QFile::encodeName(busy).constData(), O_RDONLY);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0);
        QCOMPARE(RemoveLeftoverPartialFiles(), 0);
        QVERIFY(QFile::exists(busy));
        QCOMPARE(FilesIn(PartialFileRecords()).size(), 1);
        ::close(lock);
        QCOMPARE(RemoveLeftoverPartialFiles(), 1);
        QVERIFY(!QFile::exists(busy));

        const QString replaced = KilledExportLeftover(target);
        WriteFile(dir.filePath(QStringLiteral("mine")), "mine");
        QVERIFY(::rename(QFile::encodeName(dir.filePath(QStringLiteral("mine"))).constData(),
                         QFile::encodeName(replaced).constData()) == 0);
        QCOMPARE(RemoveLeftoverPartialFiles(), 0);
        QCOMPARE(ReadFile(replaced), QByteArray("mine"));
        QVERIFY(FilesIn(PartialFileRecords()).isEmpty());

        TExportGrid grid;
        TRecordingProgress progress;
        QCOMPARE(int(WriteGridWorkbook(&grid.View, target, progress).Outcome),
                 int(TGridExportResult::Written));
        QCOMPARE(ReadFile(replaced), QByteArray("mine"));
        QCOMPARE(FilesIn(dir.path()),
                 (QStringList{QStringLiteral("목록.xlsx"), QStringLiteral("목록.xlsx.part")}));
        QCOMPARE(ReadSheet(target).value(QStringLiteral("A1")).Value, QStringLiteral("코드"));
    }

    void forgedRecordsNeverHonoured_data()
    {
        AddStartAndExportRows<TForgery>(
            "forgery",
            {{RecordNamesNoPartialFile, "a record naming a file that is no partial file"},
             {RecordOfAnotherUser, "a record of another user"},
             {RecordOthersMayRead, "a record others may read"},
             {NotYetMadeNamingAWrittenFile, "a record of a file not yet made, naming one written"},
             {NotYetMadeNamingALaterFile, "a record of a file not yet made, naming an empty one made later"},
             {RecordsFolderOfAnotherUser, "the records folder of another user"},
             {RecordsFolderGroupMayWrite, "the records folder the group may write"},
             {RecordsFolderALink, "the records folder a link"},
             {SettingsFolderALinkIntoSharedFolder, "the settings folder a link into a shared folder"}});
    }

    // A record another account could have written or changed, or one kept where another account may
    // write, never has a file removed, at the start nor at an export; the export still saves its file,
    // and records it only where the records are safe.
    void forgedRecordsNeverHonoured()
    {
        QFETCH(int, forgery);
        QFETCH(bool, atExport);
        if ((forgery == RecordOfAnotherUser || forgery == RecordsFolderOfAnotherUser) && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const TRecordsRestore restore;
        QString victim = KilledExportLeftover(dir.filePath(QStringLiteral("목록.txt")));
        const QString records = PartialFileRecords();
        QCOMPARE(FilesIn(records).size(), 1);
        const QString record = QDir(records).filePath(FilesIn(records).first());
        switch (TForgery(forgery)) {
        case RecordNamesNoPartialFile: {
            // The same file under a name of the user's, as if the record named the company's books.
            const QString books = dir.filePath(QStringLiteral("default.mdb"));
            QVERIFY(QFile::rename(victim, books));
            QList<QByteArray> lines = ReadFile(record).split('\n');
            lines[0] = QFile::encodeName(books);
            WriteFile(record, lines.join('\n'));
            QVERIFY(::chmod(QFile::encodeName(record).constData(), 0600) == 0);
            victim = books;
            break;
        }
        case RecordOfAnotherUser:
            QVERIFY(::chown(QFile::encodeName(record).constData(), 65534, 65534) == 0);
            break;
        case RecordOthersMayRead:
            QVERIFY(::chmod(QFile::encodeName(record).constData(), 0644) == 0);
            break;
        case NotYetMadeNamingAWrittenFile:
        case NotYetMadeNamingALaterFile: {
            // Settled, so that only what it names can keep the file.
            const qint64 recordedAt = ::time(nullptr) - (forgery == NotYetMadeNamingALaterFile ? 3600 : 0);
            if (forgery == NotYetMadeNamingALaterFile)
                QVERIFY(QFile::resize(victim, 0));
            WriteOwnRecord(QFileInfo(record).fileName(), victim,
                           "0 0 " + QByteArray::number(recordedAt) + " 0 " + QByteArray::number(::geteuid()) +
                               '\n' + FolderLine(dir.path()));
            const struct timeval settled[2] = {{::time(nullptr) - 61, 0}, {::time(nullptr) - 61, 0}};
            QVERIFY(::utimes(QFile::encodeName(record).constData(), settled) == 0);
            break;
        }
        case RecordsFolderOfAnotherUser:
            QVERIFY(::chown(QFile::encodeName(records).constData(), 65534, 65534) == 0);
            break;
        case RecordsFolderGroupMayWrite:
            QVERIFY(::chmod(QFile::encodeName(records).constData(), 0770) == 0);
            break;
        case RecordsFolderALink: {
            const QString moved = elsewhere.filePath(QStringLiteral("partial"));
            QVERIFY(QDir().rename(records, moved));
            QVERIFY(QFile::link(moved, records));
            break;
        }
        case SettingsFolderALinkIntoSharedFolder: {
            QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0770) == 0);
            const QString moved = elsewhere.filePath(QStringLiteral("Quillbrook"));
            QVERIFY(QDir().rename(ConfigFolder(), moved));
            QVERIFY(QFile::link(moved, ConfigFolder()));
            break;
        }
        }
        const QByteArray content = ReadFile(victim);
        QCOMPARE(content.size(), forgery == NotYetMadeNamingALaterFile ? 0 : 100000);
        const QStringList before = FilesIn(records);
        if (atExport) {
            const TRecordsWhileWriting watch;
            TExportGrid grid;
            const QString other = dir.filePath(QStringLiteral("다른.txt"));
            QVERIFY(SaveTo(TextFile, &grid.View, other));
            QVERIFY(ReadFile(other).startsWith("00123\t"));
            QStringList added = watch.Records;
            for (const QString &name : before)
                added.removeAll(name);
            QCOMPARE(added.size(), forgery < RecordsFolderOfAnotherUser ? 1 : 0);
        } else {
            QCOMPARE(RemoveLeftoverPartialFiles(), 0);
        }
        QVERIFY(QFileInfo::exists(victim));
        QCOMPARE(ReadFile(victim), content);
    }

    void replacedFileKeepsItsMode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<int>("mode");
        const QList<std::pair<TSaveKind, const char *>> kinds = {
            {TextFile, "text"}, {Workbook, "workbook"}, {PdfFile, "PDF file"}};
        for (const auto &[kind, name] : kinds) {
            QTest::addRow("%s, a file of 0600", name) << int(kind) << int(OwnFile) << 0600;
            QTest::addRow("%s, a file of 0640", name) << int(kind) << int(OwnFile) << 0640;
            QTest::addRow("%s, a new file", name) << int(kind) << int(NoFile) << 0;
            QTest::addRow("%s, a link to a file of 0600", name) << int(kind) << int(LinkToOwnFile) << 0600;
            QTest::addRow("%s, another user's file of 0640", name)
                << int(kind) << int(AnotherUsersFile) << 0640;
        }
    }

    // A file of the user's that an export or a PDF file replaces keeps who may read it; a new file, or
    // one in place of a link or of another user's file, gets the mode the user's umask gives.
    void replacedFileKeepsItsMode()
    {
        QFETCH(int, kind);
        QFETCH(int, replaced);
        QFETCH(int, mode);
        if (replaced == AnotherUsersFile && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir dir;
        const QString file = dir.filePath(SavedName(TSaveKind(kind), QStringLiteral("거래처")));
        const QString linked = dir.filePath(QStringLiteral("linked"));
        const QString before = replaced == LinkToOwnFile ? linked : file;
        if (replaced != NoFile) {
            WriteFile(before, "before");
            QVERIFY(::chmod(QFile::encodeName(before).constData(), mode_t(mode)) == 0);
        }
        if (replaced == LinkToOwnFile)
            QVERIFY(QFile::link(linked, file));
        if (replaced == AnotherUsersFile)
            QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
        TExportGrid grid;
        TScriptedResponder responder;
        QVERIFY(SaveTo(TSaveKind(kind), &grid.View, file));
        QVERIFY(!QFileInfo(file).isSymLink());
        QVERIFY(SavedAs(TSaveKind(kind), file));
        QCOMPARE(ModeOf(file), replaced == OwnFile ? mode_t(mode) : NewFileMode());
        if (replaced == LinkToOwnFile) {
            QCOMPARE(ReadFile(linked), QByteArray("before"));
            QCOMPARE(ModeOf(linked), mode_t(mode));
        }
    }

    void replacedFileKeepsItsGroup_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("usersGroup");
        const QList<std::pair<TSaveKind, const char *>> kinds = {
            {TextFile, "text"}, {Workbook, "workbook"}, {PdfFile, "PDF file"}};
        for (const auto &[kind, name] : kinds) {
            QTest::addRow("%s, a group of the user's", name) << int(kind) << true;
            QTest::addRow("%s, a group not the user's", name) << int(kind) << false;
        }
    }

    // In a shared folder whose setgid bit gives new files its group, a file of 0640 of another group
    // keeps its group, and is never readable by the folder's group, not even while it is written; where
    // the user may not give the file its group, the group may not read it.
    void replacedFileKeepsItsGroup()
    {
        QFETCH(int, kind);
        QFETCH(bool, usersGroup);
        if (::geteuid() != 0)
            QSKIP("only root can give a file to any group and save as another user");
        QTemporaryDir shared;
        const QByteArray folder = QFile::encodeName(shared.path());
        QVERIFY(::chown(folder.constData(), 0, FolderGroup) == 0 && ::chmod(folder.constData(), 02770) == 0);
        const QString file = shared.filePath(SavedName(TSaveKind(kind), QStringLiteral("거래처")));
        WriteFile(file, "before");
        QVERIFY(::chown(QFile::encodeName(file).constData(), usersGroup ? ::geteuid() : Nobody, FileGroup) ==
                0);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
        TExportGrid grid;
        TScriptedResponder responder;
        if (usersGroup) {
            const TPartialWhenMade partial;
            QVERIFY(SaveTo(TSaveKind(kind), &grid.View, file));
            QCOMPARE(partial.Made.st_gid, FileGroup);
            QCOMPARE(partial.Made.st_size, 0);
        } else {
            // Nobody, of the folder's group alone: the file's group is not one of theirs. Their own
            // runtime folder, as the system makes it, for the workbook's packing and the PDF printer.
            QTemporaryDir runtime;
            QVERIFY(::chown(QFile::encodeName(runtime.path()).constData(), Nobody, FolderGroup) == 0);
            QCOMPARE(InChild([&] {
                         if (::setgroups(1, &FolderGroup) != 0 || ::setgid(FolderGroup) != 0 ||
                             ::setuid(Nobody) != 0)
                             return 2;
                         qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
                         return SaveTo(TSaveKind(kind), &grid.View, file) ? 0 : 1;
                     }),
                     0);
        }
        QVERIFY(SavedAs(TSaveKind(kind), file));
        QCOMPARE(GroupOf(file), usersGroup ? FileGroup : FolderGroup);
        QCOMPARE(ModeOf(file), usersGroup ? mode_t(0640) : mode_t(0600));
        QCOMPARE(FilesIn(shared.path()), QStringList{QFileInfo(file).fileName()});
    }

    void linkSwappedAtPartialFile_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<bool>("atMaking");
        QTest::newRow("text, swapped once made") << false << true;
        QTest::newRow("text, swapped while writing") << false << false;
        QTest::newRow("workbook, swapped once made") << true << true;
        QTest::newRow("workbook, swapped while writing") << true << false;
    }

    // A link put at the partial file's name by another account is never written through: the export
    // fails with a message saying so, the link's target and the file that was there stay as they were.
    void linkSwappedAtPartialFile()
    {
        QFETCH(bool, workbook);
        QFETCH(bool, atMaking);
        QTemporaryDir shared;
        QTemporaryDir home;
        const QString victim = home.filePath(QStringLiteral(".bashrc"));
        WriteFile(victim, "private");
        QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QDateTime victimModified = QFileInfo(victim).lastModified();
        const QFileDevice::Permissions victimPermissions = QFileInfo(victim).permissions();
        const QString target =
            shared.filePath(workbook ? QStringLiteral("거래처.xlsx") : QStringLiteral("거래처.txt"));
        WriteFile(target, "before");
        TLinkSwap swap(victim);
        if (atMaking)
            swap.AtMaking();
        TLongGrid grid(3000);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, target);
        responder.Queue(TDialogs::Yes); // replace it
        if (atMaking) {
            if (workbook)
                ExportGridToExcel(&grid.View);
            else
                ExportGridToText(&grid.View);
            QCOMPARE(responder.Asked.size(), 3);
            QCOMPARE(responder.Asked.at(2).icon, TDialogs::Critical);
            QVERIFY2(responder.Asked.at(2).text.contains(QStringLiteral("저장하지 않았습니다")),
                     qPrintable(responder.Asked.at(2).text));
            QVERIFY(responder.Asked.at(2).text.contains(QStringLiteral("원래 있던")));
        } else {
            TSwappingProgress progress(swap, target + QStringLiteral(".part"));
            const TGridExportResult result = workbook ? WriteGridWorkbook(&grid.View, target, progress)
                                                      : WriteGridText(&grid.View, target, progress);
            QCOMPARE(int(result.Outcome), int(TGridExportResult::Failed));
            QVERIFY(result.Error.contains(QStringLiteral("저장하지 않았습니다")));
        }
        QVERIFY(swap.Swapped);
        QCOMPARE(ReadFile(victim), QByteArray("private"));
        QCOMPARE(QFileInfo(victim).permissions(), victimPermissions);
        QCOMPARE(QFileInfo(victim).lastModified(), victimModified);
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(ReadFile(target), QByteArray("before"));
        // The link is the other account's: left where it was put.
        QVERIFY(QFileInfo(target + QStringLiteral(".part")).isSymLink());
        QVERIFY(FilesIn(PartialFileRecords()).isEmpty());
    }

    void pdfNeverFollowsALink_data()
    {
        QTest::addColumn<bool>("atTarget");
        QTest::newRow("link at the file chosen") << true;
        QTest::newRow("link swapped at the partial file") << false;
    }

    // The PDF file printer writes its file by name: a link another account put at the chosen file, or
    // at the partial file beside it, is never written through.
    void pdfNeverFollowsALink()
    {
        QFETCH(bool, atTarget);
        QTemporaryDir shared;
        QTemporaryDir home;
        const QString victim = home.filePath(QStringLiteral(".bashrc"));
        WriteFile(victim, "private");
        const QString target = shared.filePath(QStringLiteral("현금출납장.pdf"));
        TLinkSwap swap(victim);
        if (atTarget) {
            QVERIFY(QFile::link(victim, target));
        } else {
            WriteFile(target, "before");
            swap.AtMaking();
        }
        TPrinterChoice job = ReportPrinterChoice();
        job.PrinterName = PdfPrinterName;
        job.OutputFile = target;
        TScriptedResponder responder;
        const TPrintOutcome outcome = PrintJob(job, QStringLiteral("현금출납장"), [](QPrinter &printer) {
            QPainter painter;
            if (!painter.begin(&printer))
                return false;
            painter.drawText(100, 100, QStringLiteral("현금출납장"));
            return painter.end();
        });
        QCOMPARE(ReadFile(victim), QByteArray("private"));
        QVERIFY(!QFileInfo(target).isSymLink());
        if (atTarget) {
            QCOMPARE(int(outcome), int(TPrintOutcome::Printed));
            QVERIFY(ReadFile(target).startsWith("%PDF"));
            QVERIFY(responder.Asked.isEmpty());
        } else {
            QVERIFY(swap.Swapped);
            QCOMPARE(int(outcome), int(TPrintOutcome::NotSaved));
            QCOMPARE(ReadFile(target), QByteArray("before"));
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.first().icon, TDialogs::Critical);
            QVERIFY(responder.Asked.first().text.contains(QStringLiteral("저장하지 않았습니다")));
        }
    }

    void saveDialogKoreanInDocuments_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << 0;
        QTest::newRow("workbook") << 1;
        QTest::newRow("PDF file") << 2;
    }

    // The window a save dialog belongs to closes while the dialog is open: the dialog goes with it, once,
    // and nothing is chosen.
    void ownerClosedWhileTheSaveDialogIsOpen()
    {
        auto *owner = new QWidget;
        owner->show();
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner, HangGuardMs));
        bool closed = false;
        // At the first turn of the event loop with the dialog open.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, owner, [&closed, &poll, owner] {
            if (!qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                return;
            poll.stop();
            closed = true;
            owner->deleteLater();
        });
        poll.start();
        QCOMPARE(TDialogs::SaveFileName(QStringLiteral("파일로 저장"), QDir::tempPath(), QString()),
                 QString());
        QVERIFY(closed);
    }

    // The file dialogs Qt makes itself (the print dialog's file browser) name a folder in Korean too.
    void qtsOwnDialogsNameFoldersInKorean()
    {
        TDialogs::InstallQtTranslations();
        TDialogs::InstallQtTranslations();
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("폴더"));
    }

    // Every save dialog is one: Qt's own in Korean, its kinds and dates too, offered in Documents.
    void saveDialogKoreanInDocuments()
    {
        QFETCH(int, kind);
        TDialogs::InstallQtTranslations();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(QDir(documents).filePath(QStringLiteral("자료"))));
        const QDateTime modified = QFileInfo(QDir(documents).filePath(QStringLiteral("자료"))).lastModified();
        QString folder;
        QString title;
        QString accept;
        QString folderKind;
        QString folderDate;
        const QDeadlineTimer giveUp(HangGuardMs);
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            const QAbstractItemModel *model = view ? view->model() : nullptr;
            for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex name = model->index(row, 0, view->rootIndex());
                if (name.data().toString() == QStringLiteral("자료")) {
                    folderKind = name.siblingAtColumn(2).data().toString();
                    folderDate = name.siblingAtColumn(3).data().toString();
                }
            }
            // The list is read in the background; given up only when it never comes.
            if (folderKind.isEmpty() && !giveUp.hasExpired())
                return;
            poll.stop();
            folder = dialog->directory().absolutePath();
            title = dialog->windowTitle();
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                accept = buttons->button(QDialogButtonBox::Save)
                             ? buttons->button(QDialogButtonBox::Save)->text()
                             : QString();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                            Qt::Key_Escape);
        });
        poll.start();
        TExportGrid grid;
        if (kind == 0) {
            ExportGridToText(&grid.View);
        } else if (kind == 1) {
            ExportGridToExcel(&grid.View);
        } else {
            TPrinterChoice job = ReportPrinterChoice();
            job.PrinterName = PdfPrinterName;
            job.OutputFile.clear();
            QCOMPARE(int(PrintJob(job, QStringLiteral("거래처 목록"), [](QPrinter &) { return true; })),
                     int(TPrintOutcome::Cancelled));
        }
        QCOMPARE(folder, QDir(documents).absolutePath());
        QCOMPARE(title, kind == 2 ? QStringLiteral("PDF 파일로 저장") : QStringLiteral("파일로 저장"));
        QCOMPARE(accept, QStringLiteral("저장(&S)"));
        QCOMPARE(folderKind, QStringLiteral("폴더"));
        QCOMPARE(folderDate, modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }

    // "중지" stays enabled while the workbook is packed, and pressing it then keeps the file that was
    // there, with no completion message.
    void stopButtonWhilePacking()
    {
        TLongGrid grid(60000);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("목록.xlsx"));
        WriteFile(path, "before");
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, path);
        responder.Queue(TDialogs::Yes); // replace it
        bool enabled = false;
        bool pressed = false;
        // At every turn of the event loop the window lets run, its last word on the packing too.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TfrmProgressDlgA *>(w);
                if (pressed || !form || !form->isVisible() ||
                    form->Label2->text() != QStringLiteral("파일로 변환 중..."))
                    continue;
                enabled = form->btnStop && form->btnStop->isEnabled();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form,
                                Qt::Key_Escape);
                pressed = true;
                poll.stop();
            }
        });
        poll.start();
        ExportGridToExcel(&grid.View);
        QVERIFY(pressed);
        QVERIFY(enabled);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(ReadFile(path), QByteArray("before"));
        QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("목록.xlsx")});
    }

    // "중지" (Esc in the progress window) ends the export at once: no file, no completion message.
    void stopButton()
    {
        TLongGrid grid(20000);
        QTemporaryDir dir;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("목록")));
        bool pressed = false;
        QTimer::singleShot(0, [&pressed] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("frmProgressDlgA") && w->isVisible()) {
                    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
                    QTest::keyClick(target, Qt::Key_Escape);
                    pressed = true;
                }
            }
        });
        ExportGridToExcel(&grid.View);
        QVERIFY(pressed);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(QApplication::activeWindow() == nullptr || QApplication::activeWindow()->isEnabled());
    }

    void cancelledWritesNothing()
    {
        TExportGrid grid;
        TScriptedResponder responder; // answers Cancel
        ExportGridToExcel(&grid.View);
        ExportGridToText(&grid.View);
        QCOMPARE(responder.Asked.size(), 2);
    }

    void unwritableWorkbook()
    {
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("no/such/folder/list.xlsx")));
        ExportGridToExcel(&grid.View);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(1).icon, TDialogs::Critical);
        QVERIFY(responder.Asked.at(1).text != QStringLiteral("작업을 완료하였습니다."));
        QVERIFY(!QApplication::activeWindow() || QApplication::activeWindow()->isEnabled());
    }

    void wholeLazyDataSet()
    {
        TTestCompany company;
        QSqlQueryModel model;
        model.setQuery(
            QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 300) "
                           "select printf('%05d', x) as code, x * 1.5 as amount from n"),
            DbConnection());
        QVERIFY(model.canFetchMore()); // the model hands out its rows in portions
        QTableView view;
        view.setModel(&model);
        QTemporaryDir dir;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("big.xlsx")));
        ExportGridToExcel(&view);
        const QMap<QString, TCell> cells = ReadSheet(dir.filePath(QStringLiteral("big.xlsx")));
        QCOMPARE(cells.value(QStringLiteral("A1")).Value, QStringLiteral("code"));
        QCOMPARE(cells.value(QStringLiteral("A301")).Value, QStringLiteral("00300"));
        QCOMPARE(cells.value(QStringLiteral("B301")).Value.toDouble(), 450.0);
        QVERIFY(!cells.contains(QStringLiteral("A302")));
    }

    void textFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << QStringLiteral("list") << QStringLiteral("list.txt");
        QTest::newRow("upper case kept") << QStringLiteral("list.TXT") << QStringLiteral("list.TXT");
        QTest::newRow("other extension") << QStringLiteral("list.csv") << QStringLiteral("list.csv.txt");
    }

    void textFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(chosen));
        ExportGridToText(&grid.View);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().filter, QStringLiteral("텍스트 문서 (*.txt)"));
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every value followed by a tab, CR LF line ends, no header; tabs and breaks inside values
        // would split columns and rows and become blanks.
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("00123\t가나상사\t1234.5\t첫 줄\t\r\n"
                                                                   "0045\t<A&B> \"무역\"\t-20\t\t\r\n"
                                                                   "7\t다라\t0\t줄  바꿈\t\r\n"));
        QCOMPARE(grid.View.currentIndex(), grid.Model.index(1, 1));
        QVERIFY(!QApplication::overrideCursor());
    }

    void textFileNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("a million") << QVariant(1000000.0) << QStringLiteral("1000000");
        QTest::newRow("four decimals") << QVariant(1234.5678) << QStringLiteral("1234.5678");
        QTest::newRow("a sum of tenths") << QVariant(0.1 + 0.2) << QStringLiteral("0.3");
        QTest::newRow("below the precision") << QVariant(0.00004) << QStringLiteral("0");
        QTest::newRow("negative") << QVariant(-2500000.25) << QStringLiteral("-2500000.25");
        QTest::newRow("large") << QVariant(1.5e17) << QStringLiteral("150000000000000000");
        QTest::newRow("integer") << QVariant(qlonglong(12345678901)) << QStringLiteral("12345678901");
    }

    void textFileNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, written);
        QStandardItemModel model(0, 1);
        auto *item = new QStandardItem;
        item->setData(value, Qt::EditRole);
        model.appendRow(item);
        QTableView view;
        view.setModel(&model);
        QTemporaryDir dir;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("numbers.txt")));
        ExportGridToText(&view);
        QFile file(dir.filePath(QStringLiteral("numbers.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), written + QStringLiteral("\t\r\n"));
    }

    void emptyTextFile()
    {
        QTemporaryDir dir;
        QStandardItemModel model(0, 3);
        QTableView view;
        view.setModel(&model);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("empty.txt")));
        ExportGridToText(&view);
        QFile file(dir.filePath(QStringLiteral("empty.txt")));
        QVERIFY(file.exists());
        QCOMPARE(file.size(), 0);
    }

    void unwritableTextFile()
    {
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("missing/list.txt")));
        ExportGridToText(&grid.View);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(1).icon, TDialogs::Critical);
        QVERIFY(responder.Asked.at(1).text.contains(QStringLiteral("list.txt")));
        QVERIFY(!QApplication::overrideCursor());
    }

    void replaceAskedWhateverTheNameTyped_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("answer"); // NoButton: no question
        const int yes = TDialogs::Yes;
        const int no = TDialogs::No;
        const int none = TDialogs::NoButton;
        const QString xlsx = QStringLiteral("partners.xlsx");
        QTest::newRow("workbook, name typed bare, 아니요")
            << int(Workbook) << xlsx << "partners" << xlsx << no;
        QTest::newRow("workbook, name typed bare, 예") << int(Workbook) << xlsx << "partners" << xlsx << yes;
        QTest::newRow("workbook, name typed whole") << int(Workbook) << xlsx << xlsx << xlsx << no;
        QTest::newRow("workbook, extension in capitals") << int(Workbook) << "partners.XLSX"
                                                         << "partners.XLSX"
                                                         << "partners.XLSX" << no;
        QTest::newRow("workbook, another file in capitals") << int(Workbook) << xlsx << "partners.XLSX"
                                                            << "partners.XLSX" << none;
        QTest::newRow("workbook, no file there") << int(Workbook) << QString() << "partners" << xlsx << none;
        QTest::newRow("text, name typed bare, 아니요") << int(TextFile) << "list.txt"
                                                       << "list"
                                                       << "list.txt" << no;
        QTest::newRow("text, name typed bare, 예") << int(TextFile) << "list.txt"
                                                   << "list"
                                                   << "list.txt" << yes;
        QTest::newRow("PDF, name typed bare, 아니요") << int(PdfFile) << "현금출납장.pdf"
                                                      << "현금출납장"
                                                      << "현금출납장.pdf" << no;
        QTest::newRow("PDF, name typed bare, 예") << int(PdfFile) << "현금출납장.pdf"
                                                  << "현금출납장"
                                                  << "현금출납장.pdf" << yes;
        QTest::newRow("PDF, a folder of that name") << int(PdfFile) << "현금출납장.pdf/"
                                                    << "현금출납장"
                                                    << "현금출납장.pdf" << none;
    }

    // A file that is there under the final name (the extension added to what was typed) is replaced only
    // when the user says so to the question, whose default is 아니요; nothing is written before the answer,
    // and after 아니요 the file dialog comes again at that name. A folder of that name is never taken.
    void replaceAskedWhateverTheNameTyped()
    {
        QFETCH(int, kind);
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(int, answer);
        QTemporaryDir dir;
        const bool folder = existing.endsWith(QLatin1Char('/'));
        existing.remove(QLatin1Char('/'));
        if (folder)
            QVERIFY(QDir(dir.path()).mkdir(existing));
        else if (!existing.isEmpty())
            WriteFile(dir.filePath(existing), "before");
        const QStringList before = FilesIn(dir.path());
        const QString file = dir.filePath(saved);
        const QString caption =
            kind == PdfFile ? QStringLiteral("PDF 파일로 저장") : QStringLiteral("파일로 저장");
        TExportGrid grid;
        TQuestionWatch responder(dir.path());
        responder.Queue(TDialogs::Ok, dir.filePath(typed));
        if (answer != TDialogs::NoButton)
            responder.Queue(TDialogs::Button(answer));
        SaveAs(TSaveKind(kind), &grid.View);

        QVERIFY(responder.Asked.size() >= 2);
        const TDialogRequest &second = responder.Asked.at(1);
        if (folder) {
            QCOMPARE(second.icon, TDialogs::Warning);
            QVERIFY(second.text.contains(QStringLiteral("폴더입니다")));
            QCOMPARE(responder.Asked.size(), 3); // asked for another name, and cancelled
            QCOMPARE(responder.Asked.at(2).kind, TDialogRequest::SaveFile);
            QCOMPARE(FilesIn(dir.path()), before);
            QVERIFY(QFileInfo(file).isDir());
            return;
        }
        if (answer == TDialogs::NoButton) {
            QVERIFY(responder.FilesAtQuestion.isEmpty());
            QVERIFY2(!responder.AskedTexts().contains(QStringLiteral("이미 있습니다")),
                     qPrintable(responder.AskedTexts()));
            QVERIFY(QFileInfo(file).size() > 0);
            if (!existing.isEmpty() && existing != saved)
                QCOMPARE(ReadFile(dir.filePath(existing)), QByteArray("before"));
            return;
        }
        QCOMPARE(second.kind, TDialogRequest::Message);
        QCOMPARE(second.caption, caption);
        QVERIFY2(
            second.text.contains(QDir::toNativeSeparators(file) + QStringLiteral(" 파일이 이미 있습니다")),
            qPrintable(second.text));
        QCOMPARE(second.buttons, TDialogs::Yes | TDialogs::No);
        QCOMPARE(second.defaultButton, TDialogs::No);
        QCOMPARE(responder.FilesAtQuestion, before);
        if (answer == TDialogs::No) {
            QCOMPARE(responder.Asked.size(), 3);
            QCOMPARE(responder.Asked.at(2).kind, TDialogRequest::SaveFile);
            QCOMPARE(responder.Asked.at(2).text, file);
            QCOMPARE(ReadFile(file), QByteArray("before"));
            QCOMPARE(FilesIn(dir.path()), before);
            return;
        }
        const QByteArray written = ReadFile(file);
        switch (kind) {
        case Workbook:
            QCOMPARE(ReadSheet(file).value(QStringLiteral("B2")).Value, QStringLiteral("가나상사"));
            QCOMPARE(responder.Asked.last().text, QStringLiteral("작업을 완료하였습니다."));
            break;
        case TextFile:
            QVERIFY(written.startsWith("00123\t"));
            break;
        default:
            QVERIFY(written.startsWith("%PDF"));
            break;
        }
        QCOMPARE(FilesIn(dir.path()), before);
    }

    void realDialogAsksOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("typed without the extension") << QStringLiteral("partners");
        QTest::newRow("typed with it") << QStringLiteral("partners.xlsx");
    }

    // In Qt's own dialog, typed by keys: one question, the program's, about the final name, with 아니요
    // the default; Enter there keeps the file and brings the file dialog back.
    void realDialogAsksOnce()
    {
        QFETCH(QString, typed);
        TDialogs::InstallQtTranslations();
        const QString file = QDir(DocumentsFolder()).filePath(QStringLiteral("partners.xlsx"));
        WriteFile(file, "before");
        QStringList questions;
        QString defaultButton;
        QString offeredAgain;
        int dialogs = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                questions << box->text();
                defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                                Qt::Key_Return);
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                if (!name || !dialog->isVisible())
                    return;
                if (++dialogs == 1) {
                    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(name, typed);
                    QTest::keyClick(name, Qt::Key_Return);
                } else {
                    offeredAgain = QDir(dialog->directory()).filePath(name->text());
                    QTest::keyClick(name, Qt::Key_Escape);
                    poll.stop();
                }
            }
        });
        poll.start();
        TExportGrid grid;
        ExportGridToExcel(&grid.View);
        poll.stop();
        const QByteArray after = ReadFile(file);
        QFile::remove(file);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(QStringLiteral("partners.xlsx 파일이 이미 있습니다")),
                 qPrintable(questions.first()));
        QCOMPARE(defaultButton, QStringLiteral("아니요(&N)"));
        QCOMPARE(dialogs, 2);
        QCOMPARE(offeredAgain, file);
        QCOMPARE(after, QByteArray("before"));
    }

    void sharedTmpdirNeverUsed_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("with the runtime folder") << true;
        QTest::newRow("without it: the settings folder") << false;
    }

    // TMPDIR is a folder every account may write, without the sticky bit: the workbook is packed and the
    // PDF printed in a folder of the user's alone all the same, nothing is made in TMPDIR, and nothing
    // is left in the private folders.
    void sharedTmpdirNeverUsed()
    {
        QFETCH(bool, runtimeFolder);
        QTemporaryDir base;
        const QTemporaryDir dir; // the user's folder, made before TMPDIR is set
        const QString shared = base.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0);
        const TEnvironmentValue tmpdir("TMPDIR", shared);
        std::optional<TEnvironmentValue> runtime;
        if (!runtimeFolder)
            runtime.emplace("XDG_RUNTIME_DIR", std::nullopt);
        QCOMPARE(QDir::tempPath(), shared);

        TLongGrid grid(3000);
        TWorkWatch progress(shared);
        const QString workbook = dir.filePath(QStringLiteral("목록.xlsx"));
        QCOMPARE(int(WriteGridWorkbook(&grid.View, workbook, progress).Outcome),
                 int(TGridExportResult::Written));
        QVERIFY2(progress.Shared.isEmpty(), qPrintable(progress.Shared.join(QLatin1Char(' '))));
        QCOMPARE(progress.PrivateFolders, 1);
        QCOMPARE(ReadSheet(workbook).size(), 3001 * 4);

        TPrinterChoice job = ReportPrinterChoice();
        job.PrinterName = PdfPrinterName;
        job.OutputFile = dir.filePath(QStringLiteral("현금출납장.pdf"));
        QString printedAt;
        QStringList sharedWhilePrinting;
        TScriptedResponder responder;
        QCOMPARE(int(PrintJob(job, QStringLiteral("현금출납장"),
                              [&](QPrinter &printer) {
                                  printedAt = printer.outputFileName();
                                  sharedWhilePrinting = FilesIn(shared);
                                  return DrawPage(printer);
                              })),
                 int(TPrintOutcome::Printed));
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(sharedWhilePrinting, QStringList());
        QCOMPARE(QFileInfo(QFileInfo(printedAt).path()).path(), TPrivateFolder::Parent());
        QVERIFY(TPrivateFolder::Parent().startsWith(
            runtimeFolder ? QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).canonicalFilePath()
                          : QFileInfo(ConfigFolder()).canonicalFilePath()));
        QVERIFY(ReadFile(job.OutputFile).startsWith("%PDF"));
        QCOMPARE(FilesIn(shared), QStringList());
        QCOMPARE(FilesIn(TPrivateFolder::Parent()), QStringList());
    }

    void withoutProc_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("workbook") << int(Workbook);
        QTest::newRow("text") << int(TextFile);
        QTest::newRow("PDF file") << int(PdfFile);
    }

    // Where /proc is not mounted every save works as anywhere else.
    void withoutProc()
    {
        QB_IN_OWN_MOUNT_NAMESPACE();
        QFETCH(int, kind);
        const TTmpfs hidden(QStringLiteral("/proc"), "size=16k");
        QVERIFY(hidden.Mounted);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/self")));
        QTemporaryDir dir;
        TExportGrid grid;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("거래처")));
        SaveAs(TSaveKind(kind), &grid.View);
        const QString extension = kind == Workbook   ? QStringLiteral(".xlsx")
                                  : kind == TextFile ? QStringLiteral(".txt")
                                                     : QStringLiteral(".pdf");
        const QString file = dir.filePath(QStringLiteral("거래처") + extension);
        QCOMPARE(responder.Asked.size(), kind == Workbook ? 2 : 1);
        if (kind == Workbook) {
            QCOMPARE(responder.Asked.at(1).text, QStringLiteral("작업을 완료하였습니다."));
            QCOMPARE(ReadSheet(file).value(QStringLiteral("A2")).Value, QStringLiteral("00123"));
        } else {
            QVERIFY(QFileInfo(file).size() > 0);
        }
        QCOMPARE(FilesIn(dir.path()), QStringList{QFileInfo(file).fileName()});
    }

    void fullDisk_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("workFolderFull");
        QTest::newRow("text, its disk full") << int(TextFile) << false;
        QTest::newRow("workbook, its disk full") << int(Workbook) << false;
        QTest::newRow("PDF file, its disk full") << int(PdfFile) << false;
        QTest::newRow("workbook, the private folder's disk full") << int(Workbook) << true;
        QTest::newRow("PDF file, the private folder's disk full") << int(PdfFile) << true;
    }

    // A full disk, where the file goes or where the private folder is: the user is told in Korean, with
    // the file's name, that the disk is full and that the file that was there is kept, as it was; nothing
    // is left behind.
    void fullDisk()
    {
        QB_IN_OWN_MOUNT_NAMESPACE();
        QFETCH(int, kind);
        QFETCH(bool, workFolderFull);
        QTemporaryDir dir;
        QTemporaryDir runtime;
        const QString full = workFolderFull ? runtime.path() : dir.path();
        const TTmpfs small(full, "size=256k,mode=0700");
        QVERIFY(small.Mounted);
        const TEnvironmentValue runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
        const QString name = kind == Workbook   ? QStringLiteral("거래처.xlsx")
                             : kind == TextFile ? QStringLiteral("거래처.txt")
                                                : QStringLiteral("거래처.pdf");
        const QString file = dir.filePath(name);
        WriteFile(file, "before");
        const QString filler = QDir(full).filePath(QStringLiteral("filler"));
        QVERIFY(FillDisk(filler));
        const QStringList before = FilesIn(dir.path());
        TLongGrid grid(3000);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, file);
        responder.Queue(TDialogs::Yes); // replace it
        SaveAs(TSaveKind(kind), &grid.View);

        QCOMPARE(responder.Asked.size(), 3);
        const TDialogRequest &told = responder.Asked.last();
        QCOMPARE(told.icon, TDialogs::Critical);
        QVERIFY2(told.text.startsWith(QDir::toNativeSeparators(file) +
                                      QStringLiteral(" 파일을 저장하지 못했습니다.")),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("디스크에 남은 공간이 없습니다.")), qPrintable(told.text));
        QVERIFY2(
            told.text.contains(
                QStringLiteral("원래 있던 %1 파일은 그대로 있습니다.").arg(QDir::toNativeSeparators(file))),
            qPrintable(told.text));
        if (workFolderFull)
            QVERIFY2(told.text.contains(QStringLiteral("작업 폴더")), qPrintable(told.text));
        QCOMPARE(ReadFile(file), QByteArray("before"));
        QCOMPARE(FilesIn(dir.path()), before);
        QCOMPARE(FilesIn(TPrivateFolder::Parent()), QStringList());
        QCOMPARE(FilesIn(PartialFileRecords()), QStringList());
    }
};

QB_TEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
