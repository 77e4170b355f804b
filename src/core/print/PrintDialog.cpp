#include "print/PrintDialog.h"

#include <QEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// The file box's label, line and browse button, as Qt's print widget names them.
const QStringList &QtFileBoxNames()
{
    static const QStringList names = {QStringLiteral("lOutput"), QStringLiteral("filename"),
                                      QStringLiteral("fileBrowser")};
    return names;
}

QStringList &GivenFileBoxNames()
{
    static QStringList names;
    return names;
}

const QStringList &FileBoxNames()
{
    return GivenFileBoxNames().isEmpty() ? QtFileBoxNames() : GivenFileBoxNames();
}

} // namespace

void SetPrintFileBoxNames(const QStringList &names)
{
    GivenFileBoxNames() = names;
}

TPrintDialog::TPrintDialog(QPrinter *printer, QWidget *parent)
    : QPrintDialog(printer, parent)
{
    for (const QString &name : FileBoxNames()) {
        for (QWidget *part : findChildren<QWidget *>(name)) {
            m_fileBox.append(part);
            part->installEventFilter(this);
            part->setEnabled(false);
        }
    }
}

bool TPrintDialog::OfferPdfPrinter()
{
    // Without the file printer Qt never enables the box, so it never opens the name either.
    const bool kept = std::any_of(m_fileBox.cbegin(), m_fileBox.cend(), [](const QPointer<QWidget> &part) {
        return qobject_cast<QLineEdit *>(part);
    });
    setOption(QAbstractPrintDialog::PrintToFile, kept);
    return kept;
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
