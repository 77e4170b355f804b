#include "base/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>

namespace {

QWidget *DialogParent()
{
    return QApplication::activeWindow();
}

// The platform puts the program's name on a window whose title is empty; a box without a caption keeps
// its title bar blank.
QString ShownCaption(const QString &caption)
{
    return caption.isEmpty() ? QStringLiteral(" ") : caption;
}

// Qt's Korean translation leaves the file list's kinds ("Folder") in English, and its dates follow the
// system's locale ("14 Dec").
class TKoreanFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case KindColumn:
            return Kind(files->fileInfo(source));
        case ModifiedColumn:
            // The program's own date form; the Korean short form ("26. 12. 14. 오후 1:02") is cut in the
            // column.
            return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

private:
    static constexpr int KindColumn = 2;
    static constexpr int ModifiedColumn = 3;

    static QString Kind(const QFileInfo &info)
    {
        if (info.isRoot())
            return QStringLiteral("드라이브");
        if (info.isDir())
            return QStringLiteral("폴더");
        if (info.isSymLink())
            return QStringLiteral("바로 가기");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("파일") : QStringLiteral("%1 파일").arg(suffix);
    }
};

// The kinds Qt's file dialogs name that its Korean translation leaves in English, Qt's print dialog's own
// file browser among them.
class TFileKindTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("폴더");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("드라이브");
        if (qstrcmp(sourceText, "Unknown") == 0)
            return QStringLiteral("알 수 없음");
        return {};
    }
};

} // namespace

namespace TDialogs {

std::unique_ptr<QFileDialog> MakeFileDialog(const TDialogRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(DialogParent(), request.caption, QString(), request.filter);
    // Qt's own dialog on every desktop, so that it reads in Korean alike.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new TKoreanFileColumns(dialog.get()));
    const QFileInfo start(request.text);
    if (request.text.isEmpty() || start.isDir() || request.kind == TDialogRequest::Folder) {
        dialog->setDirectory(request.text.isEmpty() ? QDir::currentPath() : request.text);
    } else {
        dialog->setDirectory(start.absolutePath());
        dialog->selectFile(start.fileName());
    }
    switch (request.kind) {
    case TDialogRequest::OpenFile:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case TDialogRequest::SaveFile:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Qt would ask about the name as typed, before the extension is added to it; the program asks
        // about the final name itself (TDialogs::SaveFileName).
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        break;
    default:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    return dialog;
}

void InstallQtTranslations()
{
    static QTranslator translator;
    if (translator.isEmpty() &&
        translator.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    static TFileKindTranslator fileKinds;
    // Installed once; a translator installed again would move to the front, harmless but needless.
    static const bool installed = QCoreApplication::installTranslator(&fileKinds);
    Q_UNUSED(installed);
}

Button PresentMessage(const TDialogRequest &request)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(request.icon), ShownCaption(request.caption), request.text,
                    QMessageBox::StandardButtons(request.buttons.toInt()),
                    request.window ? request.window : DialogParent());
    if (request.defaultButton != NoButton)
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(request.defaultButton));
    return static_cast<Button>(box.exec());
}

QString PresentFileDialog(const TDialogRequest &request)
{
    std::unique_ptr<QFileDialog> dialog = MakeFileDialog(request);
    // The window it belongs to may close while it is open, and takes the dialog with it.
    const QPointer<QFileDialog> alive(dialog.get());
    const int result = dialog->exec();
    if (!alive) {
        static_cast<void>(dialog.release());
        return QString();
    }
    if (result != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}

TDialogAnswer RunInput(const TDialogRequest &request, QDialog &dialog, const std::function<QString()> &value)
{
    if (Responder())
        return Responder()->Respond(request);
    TDialogAnswer answer;
    answer.button = dialog.exec() == QDialog::Accepted ? Ok : Cancel;
    answer.value = value();
    return answer;
}

QDialogButtonBox *MakeOkCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    auto *btnOk = buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *btnCancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace TDialogs
