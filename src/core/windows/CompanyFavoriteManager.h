#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// "사업장 바로가기 구성": renames and deletes the company shortcuts. Every accepted change is stored at once.
class TfrmCompanyFavoriteManager : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCompanyFavoriteManager(QWidget *parent = nullptr);

    void Button1Click(); // "이름바꾸기(&R)"
    void Button2Click(); // "삭제(&D)"

    QListWidget *EditListBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SelectionChanged();
    void EditEnded(QListWidgetItem *item);

    int m_editedIndex = -1;
    bool m_restoring = false;
};

// Opens the manager modally; no right is checked.
void ShowCompanyFavoriteManager();
