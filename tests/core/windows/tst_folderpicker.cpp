/*
 * Tests the folder-browsing dialog in two cases. Creating a new folder and naming it in place in
 * the tree makes that folder the selection and puts its path in the box, with the fourth
 * constructor argument after a slash. Renaming some other folder through the model leaves the
 * box's text alone. The first test collects every path the tree's model reports as loaded in
 * m_loaded, so each step can wait until the parent folder has been read again.
 */
#include "TestSupport.h"
#include "windows/FolderPicker.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

class TestFolderPicker : public QObject
{
    Q_OBJECT
public slots:
    // Records one entry per read of a folder, so the count for a path tells how many times the
    // tree has read it.
    void FolderLoaded(const QString &path) { m_loaded << path; }

private slots:
    void aNewFolderNamedInPlaceIsTheOneReturned()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString parent = QDir(scratch.path()).filePath(QStringLiteral("books"));
        QVERIFY(QDir().mkpath(parent));
        TLarkBrowseForFolderDialog dialog(QStringLiteral("새 사업장의 폴더"), parent, true,
                                          QStringLiteral("Company1"));
        connect(dialog.VET1->model(), SIGNAL(directoryLoaded(QString)), this, SLOT(FolderLoaded(QString)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, HangGuardMs));
        // As a user would, once the tree has read the folder.
        QTRY_VERIFY_WITH_TIMEOUT(m_loaded.contains(parent), HangGuardMs);
        // Reads of the parent so far. The first wait needs one more read, after the new folder
        // appears, and the second needs two more, after the rename.
        const qsizetype loads = m_loaded.count(parent);
        dialog.btnNewFolderClick();
        // The in-place name editor is the line edit set as the index widget at the current index.
        // QPointer turns null if the editor is destroyed, which the checks that follow would
        // catch.
        QPointer<QLineEdit> editor =
            qobject_cast<QLineEdit *>(dialog.VET1->indexWidget(dialog.VET1->currentIndex()));
        QVERIFY(editor);
        // The name is typed once the tree has read the folder again with the new one in it.
        QTRY_VERIFY_WITH_TIMEOUT(m_loaded.count(parent) > loads, HangGuardMs);
        QVERIFY(editor);
        editor->setText(QStringLiteral("Trading"));
        QTest::keyClick(editor, Qt::Key_Return);
        // And looked at once the tree has read it again with the new name.
        QTRY_VERIFY_WITH_TIMEOUT(m_loaded.count(parent) > loads + 1, HangGuardMs);

        const QString named = QDir(parent).filePath(QStringLiteral("Trading"));
        QVERIFY(QFileInfo(named).isDir());
        // The folder under the name it was created with must be gone, so the rename replaced it
        // rather than adding a second folder.
        QVERIFY(!QFileInfo::exists(QDir(parent).filePath(QStringLiteral("새 폴더"))));
        QCOMPARE(dialog.SelectedPath(), named);
        // The box (and so the answer on OK) follows the new name.
        QCOMPARE(dialog.eSelectedFolder->text(), named + QStringLiteral("/Company1"));
        QVERIFY(dialog.btnOk->isEnabled());
    }

    void renamingAnotherFolderLeavesTheBox()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir root(scratch.path());
        QVERIFY(root.mkpath(QStringLiteral("a")));
        QVERIFY(root.mkpath(QStringLiteral("b")));
        // Empty title and empty suffix. The box is overwritten by hand so any later change to it
        // would show.
        TLarkBrowseForFolderDialog dialog(QString(), root.filePath(QStringLiteral("a")), true, QString());
        dialog.eSelectedFolder->setText(QStringLiteral("typed over"));
        auto *model = qobject_cast<QFileSystemModel *>(dialog.VET1->model());
        QVERIFY(model);
        // The model must be writable or setData would not rename the folder on disk.
        model->setReadOnly(false);
        // The index for "b" is valid only once the model has read the root folder.
        QTRY_VERIFY_WITH_TIMEOUT(model->index(root.filePath(QStringLiteral("b"))).isValid(), HangGuardMs);
        QVERIFY(model->setData(model->index(root.filePath(QStringLiteral("b"))), QStringLiteral("c")));
        // "b" is not the selected folder, so renaming it must not touch the box.
        QCOMPARE(dialog.eSelectedFolder->text(), QStringLiteral("typed over"));
    }

private:
    QStringList m_loaded;
};

QB_TEST_MAIN(TestFolderPicker)
#include "tst_folderpicker.moc"
