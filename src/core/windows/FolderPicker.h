#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QFileSystemModel;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QTreeView;

// The text shortened in its middle with an ellipsis so that it fits the width in pixels.
QString ShortenTextToWidth(const QString &text, const QFontMetrics &metrics, int width);

// The folder tree both pickers stand on: the file system from its root, folders only.
class TFolderTreeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFolderTreeDialog(QWidget *parent = nullptr);
    ~TFolderTreeDialog() override;

    // Opens the tree at the folder (or the nearest folder above it that exists) and selects it.
    void BrowseTo(const QString &folder);
    // The file-system path of the selected folder; empty when nothing is selected.
    QString SelectedPath() const;

    QLabel *lblTitle = nullptr;
    QTreeView *VET1 = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    virtual void SelectionChanged() = 0;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QFileSystemModel *Model() const { return m_model; }

private:
    // The tree fills and sorts itself in the background: keeps the folder browsed to in view while it
    // does, until the user takes the tree in hand.
    void KeepBrowsedFolderInView();

    QFileSystemModel *m_model = nullptr;
    bool m_followBrowsedFolder = false;
};

// Picks any folder; can create new folders, and can hand back a sub-folder of the chosen one.
class TLarkBrowseForFolderDialog : public TFolderTreeDialog
{
    Q_OBJECT
public:
    TLarkBrowseForFolderDialog(const QString &title, const QString &folder, bool showNewFolder,
                               const QString &subFolder, QWidget *parent = nullptr);

    // The selected path with the sub-folder appended, as the edit box shows it.
    static QString WithSubFolder(const QString &path, const QString &subFolder);
    // Creates a folder under the selected one and lets the user name it in place.
    void btnNewFolderClick();

    QLineEdit *eSelectedFolder = nullptr;
    QPushButton *btnNewFolder = nullptr;

protected:
    void SelectionChanged() override;

private:
    QString m_subFolder;
};

// Picks a company data folder: only a folder holding a writable default.mdb can be confirmed.
class TLarkBrowseForDataFolderDialog : public TFolderTreeDialog
{
    Q_OBJECT
public:
    TLarkBrowseForDataFolderDialog(const QString &title, const QString &folder, bool hideShortcutBox,
                                   QWidget *parent = nullptr);

    static bool HoldsWritableDatabase(const QString &folder);

    QLabel *lblSelectedFolder = nullptr;
    QCheckBox *chkAddToFavorite = nullptr;

protected:
    void SelectionChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The selected path, shortened to the label's width.
    void ShowSelectedPath();
};

// True on OK, with the folder chosen (or typed); on cancel the folder is left as it was.
bool BrowseForFolder(const QString &title, QString &folder, bool showNewFolder, const QString &subFolder);
// True on OK, with the company folder and whether to register it as a shortcut; on cancel neither
// output changes.
bool BrowseForDataFolder(const QString &title, QString &folder, bool &addToShortcut, bool hideShortcutBox);
