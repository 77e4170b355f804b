#include "print/PrintDialog.h"

#include <QEvent>

namespace {

// The file box's label, line and browse button, as Qt's print widget names them.
constexpr const char *FileBoxParts[] = {"lOutput", "filename", "fileBrowser"};

} // namespace

TPrintDialog::TPrintDialog(QPrinter *printer, QWidget *parent)
    : QPrintDialog(printer, parent)
{
    for (const char *name : FileBoxParts) {
        for (QWidget *part : findChildren<QWidget *>(QLatin1String(name))) {
            m_fileBox.append(part);
            part->installEventFilter(this);
            part->setEnabled(false);
        }
    }
}

void TPrintDialog::setVisible(bool visible)
{
    // Qt shows the box again each time the dialog comes up.
    QPrintDialog::setVisible(visible);
    if (!visible)
        return;
    for (const QPointer<QWidget> &part : std::as_const(m_fileBox)) {
        if (part)
            part->hide();
    }
}

bool TPrintDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog opens the box's name only while the box is enabled, which it does whenever the PDF file
    // printer is picked: kept off.
    if (event->type() == QEvent::EnabledChange) {
        auto *part = static_cast<QWidget *>(watched);
        if (part->isEnabled())
            part->setEnabled(false);
    }
    return QPrintDialog::eventFilter(watched, event);
}
