#include "Common.h"
#include "Dbacc.h"
#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTranslator>

namespace {

// The folder named by the first "database=" parameter, letters compared without regard to case.
QString DatabaseParameter(const QStringList &arguments)
{
    static const QString prefix = QStringLiteral("database=");
    for (const QString &argument : arguments.mid(1)) {
        if (argument.startsWith(prefix, Qt::CaseInsensitive))
            return argument.mid(prefix.size());
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbrook"));
    QApplication::setOrganizationName(QStringLiteral("Quillbrook"));
    QApplication::setApplicationVersion(FileVersionText());
    QApplication::setFont(MakeFont(QStringLiteral("굴림"), 9));

    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const QString folder = DatabaseParameter(QApplication::arguments());
    if (folder.isEmpty()) {
        TDialogs::MessageBox(QStringLiteral("데이터원본의 위치가 설정되지 않았습니다."),
                             QApplication::applicationName(), QMessageBox::Warning);
        return 1;
    }
    try {
        OpenDbConnection(QDir(folder).filePath(QStringLiteral("default.mdb")));
        ComputerName = ReadComputerName();
        CompanyLegalName = ReadCompanyLegalName();
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), QApplication::applicationName(), QMessageBox::Critical);
        return 1;
    }

    // Stands in for the main window until it is built.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillbrook - %1").arg(CompanyLegalName));
    auto *label = new QLabel(QStringLiteral("회사 데이터: %1").arg(QDir(folder).absolutePath()), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(QStringLiteral("버전 %1").arg(FileVersionText()));
    window.resize(800, 600);
    window.show();
    const int rc = QApplication::exec();
    CloseDbConnection();
    return rc;
}
