#pragma once

#include "TestSupport.h"
#include "base/IniFile.h"
#include "print/DocumentPreview.h"
#include "print/PrintPreview.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <functional>

// A company of its own for a test of the printed documents, without the print settings an earlier test
// left in custom.ini.
class TPrintTestCompany : public TTestCompany
{
public:
    TPrintTestCompany() { QFile::remove(CustomIniFile()); }
};

// custom.ini as written, empty when there is none.
inline QString CustomIniText()
{
    QFile file(CustomIniFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// What the modal preview showed when it opened; it is closed at once.
struct TShownPreview
{
    QString Name;
    QString Title;
    QString JobTitle;
    int Pages = -1;
    bool PageSetup = false;
    bool Paging = true;
    bool Maximized = false;

    // Runs the print command, watching for its preview.
    void WatchWhile(const std::function<void()> &print)
    {
        QTimer::singleShot(0, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *preview = qobject_cast<TfrmDocumentPreview *>(widget);
                if (preview && preview->isVisible()) {
                    Name = preview->objectName();
                    Title = preview->windowTitle();
                    JobTitle = preview->PrintJobTitle();
                    Pages = preview->PrintPreview->TotalPages();
                    PageSetup = preview->btnPageSetup->isEnabled();
                    Paging = preview->btnPriorPage->isEnabled() || preview->btnNextPage->isEnabled();
                    Maximized = preview->windowState().testFlag(Qt::WindowMaximized);
                    preview->close();
                }
            }
        });
        print();
        // A command that opened nothing has left the watch pending.
        QCoreApplication::processEvents();
    }
};
