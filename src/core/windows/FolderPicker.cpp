/*
 * Folder pickers built on one tree dialog over a QFileSystemModel that lists only folders and
 * drives. TFolderTreeDialog owns the tree, OK and Cancel, and keeps a folder chosen with BrowseTo
 * centred while the model loads lazily, until the user's first click, wheel turn or key.
 * TLarkBrowseForFolderDialog shows the selected path with an optional sub-folder appended and can
 * make a new folder in place. TLarkBrowseForDataFolderDialog enables OK only for a folder holding
 * a writable default.mdb. BrowseForFolder and BrowseForDataFolder each build one of these and run
 * it through TDialogs::RunInput, changing folder only on OK.
 */
#include "windows/FolderPicker.h"

#include "base/Dialogs.h"
#include "windows/FormRoutines.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString DatabaseFileName = QStringLiteral("default.mdb");

// The folder itself when it exists, else the nearest folder above it that does.
QString ExistingFolderOrParent(const QString &folder)
{
    // Walks up one level at a time: for /a/b/c where only /a exists, it returns /a; an empty path
    // returns empty at once.
    QString path = QDir::cleanPath(folder);
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // The top was reached without finding a folder, since a root's parent is itself.
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

// A name for a new folder that the parent does not hold yet.
QString FreeFolderName(const QString &parent)
{
    const QString base = QStringLiteral("새 폴더");
    QString name = base;
    // Tries the plain name, then the name followed by (2), (3) and so on, until no file or folder
    // of that name exists.
    for (int n = 2; QFileInfo::exists(QDir(parent).filePath(name)); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

} // namespace

QString ShortenTextToWidth(const QString &text, const QFontMetrics &metrics, int width)
{
    // A label that is not yet laid out has no width to shorten to, so the whole text is kept.
    if (width <= 0)
        return text;
    // Middle elision keeps the start and the end of a path.
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

// --- TFolderTreeDialog ---

TFolderTreeDialog::TFolderTreeDialog(QWidget *parent)
    : QDialog(parent)
    , m_model(new QFileSystemModel(this))
{
    resize(360, 420);
    // Only folders and drives, without the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The model starts loading from the root; deeper folders load as the tree reaches them, which
    // is why KeepBrowsedFolderInView redoes the scroll.
    m_model->setRootPath(QStringLiteral("/"));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);

    VET1 = new QTreeView(this);
    VET1->setObjectName(QStringLiteral("VET1"));
    VET1->setModel(m_model);
    VET1->setHeaderHidden(true);
    // Only the name column stays; the model's other columns are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        VET1->hideColumn(column);
    VET1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VET1->setSelectionMode(QAbstractItemView::SingleSelection);
    VET1->installEventFilter(this);
    // Clicks and wheel turns go to the viewport and keys go to the tree, so both are watched for
    // the user taking over.
    VET1->viewport()->installEventFilter(this);
    connect(VET1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { SelectionChanged(); });
    // Naming a folder in place changes the selected path without moving the selection.
    connect(m_model, &QFileSystemModel::fileRenamed, this,
            [this](const QString &parent, const QString &, const QString &newName) {
                if (QDir(parent).filePath(newName) == SelectedPath())
                    SelectionChanged();
            });
    // Each of these can add or move rows above the current folder while it loads, pushing it off
    // centre.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &TFolderTreeDialog::KeepBrowsedFolderInView);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TFolderTreeDialog::KeepBrowsedFolderInView);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &TFolderTreeDialog::KeepBrowsedFolderInView);

    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // Disabled until a SelectionChanged finds a usable path.
    btnOk->setEnabled(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFolderTreeDialog::~TFolderTreeDialog()
{
    // The tree's children go after this part of the object; their last selection signals must not
    // reach the handler of a dialog that is half gone.
    VET1->selectionModel()->disconnect(this);
}

void TFolderTreeDialog::BrowseTo(const QString &folder)
{
    const QString path = ExistingFolderOrParent(folder);
    if (path.isEmpty())
        return;
    // A path the model cannot map gives no valid index, and the tree stays where it was.
    const QModelIndex index = m_model->index(path);
    if (!index.isValid())
        return;
    // Set before moving, so the scroll is redone as the folders above it load.
    m_followBrowsedFolder = true;
    VET1->setCurrentIndex(index);
    VET1->expand(index);
    VET1->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TFolderTreeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only now has the tree its real height to centre the folder in.
    KeepBrowsedFolderInView();
}

void TFolderTreeDialog::KeepBrowsedFolderInView()
{
    if (!m_followBrowsedFolder)
        return;
    // After the view has taken in the model's change.
    QTimer::singleShot(0, this, [this] {
        if (m_followBrowsedFolder)
            VET1->scrollTo(VET1->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

bool TFolderTreeDialog::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // Any of these means the user is moving in the tree, so the browsed folder is no longer
        // pulled back into view.
        m_followBrowsedFolder = false;
        break;
    default:
        break;
    }
    // The event still goes on to its target; the filter only watches.
    return QDialog::eventFilter(watched, event);
}

QString TFolderTreeDialog::SelectedPath() const
{
    const QModelIndex index = VET1->currentIndex();
    // Empty when nothing is current.
    return index.isValid() ? m_model->filePath(index) : QString();
}

// --- TLarkBrowseForFolderDialog ---

TLarkBrowseForFolderDialog::TLarkBrowseForFolderDialog(const QString &title, const QString &folder,
                                                       bool showNewFolder, const QString &subFolder,
                                                       QWidget *parent)
    : TFolderTreeDialog(parent)
    , m_subFolder(subFolder)
{
    setWindowTitle(QStringLiteral("폴더 찾아보기"));
    lblTitle->setText(title);

    eSelectedFolder = new QLineEdit(this);
    eSelectedFolder->setObjectName(QStringLiteral("eSelectedFolder"));
    btnNewFolder = new QPushButton(QStringLiteral("새 폴더 만들기 (&M)"), this);
    btnNewFolder->setObjectName(QStringLiteral("btnNewFolder"));
    // Hidden unless the caller asks for it.
    btnNewFolder->setVisible(showNewFolder);
    connect(btnNewFolder, &QPushButton::clicked, this, &TLarkBrowseForFolderDialog::btnNewFolderClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNewFolder);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(VET1, 1);
    layout->addWidget(eSelectedFolder);
    layout->addLayout(buttons);

    if (!folder.isEmpty())
        BrowseTo(folder);
    // Runs even without a start folder, so the line edit and OK start in step with the tree.
    SelectionChanged();
}

QString TLarkBrowseForFolderDialog::WithSubFolder(const QString &path, const QString &subFolder)
{
    // An empty path stays empty, so a sub-folder is never shown on its own when nothing is
    // selected.
    if (subFolder.isEmpty() || path.isEmpty())
        return path;
    // For example, C:/Data with Sub gives C:/Data/Sub, and C:/ with Sub gives C:/Sub.
    return path.endsWith(QLatin1Char('/')) ? path + subFolder : path + QLatin1Char('/') + subFolder;
}

void TLarkBrowseForFolderDialog::SelectionChanged()
{
    const QString path = SelectedPath();
    eSelectedFolder->setText(WithSubFolder(path, m_subFolder));
    // OK follows the selected folder, not the text with the sub-folder added.
    btnOk->setEnabled(!path.isEmpty());
}

void TLarkBrowseForFolderDialog::btnNewFolderClick()
{
    const QString parentPath = SelectedPath();
    if (parentPath.isEmpty())
        return;
    // The model must be writable to create a folder; after a success it stays writable, which the
    // in-place edit of the new name needs.
    Model()->setReadOnly(false);
    const QModelIndex created = Model()->mkdir(Model()->index(parentPath), FreeFolderName(parentPath));
    if (!created.isValid()) {
        // Made read-only again when nothing was created.
        Model()->setReadOnly(true);
        TDialogs::ShowMessage(QStringLiteral("%1 에 새 폴더를 만들 수 없습니다.").arg(parentPath));
        return;
    }
    VET1->setCurrentIndex(created);
    // edit opens the name editor even though the tree's own edit triggers are off; a rename then
    // reaches SelectionChanged through fileRenamed.
    VET1->edit(created);
}

// --- TLarkBrowseForDataFolderDialog ---

TLarkBrowseForDataFolderDialog::TLarkBrowseForDataFolderDialog(const QString &title, const QString &folder,
                                                               bool hideShortcutBox, QWidget *parent)
    : TFolderTreeDialog(parent)
{
    setWindowTitle(QStringLiteral("데이터폴더 찾아보기"));
    lblTitle->setText(title);

    lblSelectedFolder = new QLabel(this);
    lblSelectedFolder->setObjectName(QStringLiteral("lblSelectedFolder"));
    // An ignored width keeps a long path from widening the dialog; ShowSelectedPath shortens the
    // text instead.
    lblSelectedFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    chkAddToFavorite = new QCheckBox(QStringLiteral("선택한 사업장을 바로가기에 추가"), this);
    chkAddToFavorite->setObjectName(QStringLiteral("chkAddToFavorite"));
    chkAddToFavorite->setChecked(true);
    chkAddToFavorite->setVisible(!hideShortcutBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(VET1, 1);
    layout->addWidget(lblSelectedFolder);
    layout->addWidget(chkAddToFavorite);
    layout->addLayout(buttons);

    if (!folder.isEmpty())
        BrowseTo(folder);
    SelectionChanged();
}

bool TLarkBrowseForDataFolderDialog::HoldsWritableDatabase(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // For D:/Books this looks at D:/Books/default.mdb, which must be a file, not a folder.
    const QFileInfo database(QDir(folder).filePath(DatabaseFileName));
    // The owner's write bit is the read-only attribute; isWritable also covers files of other users.
    return database.isFile() && database.isWritable() && database.permission(QFile::WriteOwner);
}

void TLarkBrowseForDataFolderDialog::SelectionChanged()
{
    ShowSelectedPath();
    // OK is enabled only for a folder whose database can be written.
    btnOk->setEnabled(HoldsWritableDatabase(SelectedPath()));
}

void TLarkBrowseForDataFolderDialog::resizeEvent(QResizeEvent *event)
{
    TFolderTreeDialog::resizeEvent(event);
    // A new width needs the path shortened again.
    ShowSelectedPath();
}

void TLarkBrowseForDataFolderDialog::ShowSelectedPath()
{
    const QString path = SelectedPath();
    // The tooltip keeps the full path while the label shows it shortened.
    lblSelectedFolder->setToolTip(path);
    // Eight pixels less than the label's width leave a margin.
    lblSelectedFolder->setText(
        ShortenTextToWidth(path, lblSelectedFolder->fontMetrics(), lblSelectedFolder->width() - 8));
}

// --- the calls ---

bool BrowseForFolder(const QString &title, QString &folder, bool showNewFolder, const QString &subFolder)
{
    // The dialog opens on folder, or on its nearest existing parent.
    TLarkBrowseForFolderDialog dialog(title, folder, showNewFolder, subFolder);
    TDialogRequest request;
    request.kind = TDialogRequest::Folder;
    request.caption = title;
    request.text = folder;
    const TDialogAnswer answer =
        TDialogs::RunInput(request, dialog, [&dialog] { return dialog.eSelectedFolder->text(); });
    if (answer.button != TDialogs::Ok)
        return false;
    // Only OK changes folder.
    folder = answer.value;
    return true;
}

bool BrowseForDataFolder(const QString &title, QString &folder, bool &addToShortcut, bool hideShortcutBox)
{
    TLarkBrowseForDataFolderDialog dialog(title, folder, hideShortcutBox);
    TDialogRequest request;
    request.kind = TDialogRequest::Folder;
    request.caption = title;
    request.text = folder;
    const TDialogAnswer answer =
        TDialogs::RunInput(request, dialog, [&dialog] { return dialog.SelectedPath(); });
    if (answer.button != TDialogs::Ok)
        return false;
    folder = answer.value;
    // Read from the dialog after it has run, whether or not the box was visible; on Cancel
    // addToShortcut is left as it was.
    addToShortcut = dialog.chkAddToFavorite->isChecked();
    return true;
}
