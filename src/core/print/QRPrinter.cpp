/*
 * Runs a report's generator into a page store and hands the pages to a preview window as they are
 * produced. Generate brackets the generator with progress 0 and 100, blocks re-entry and calls
 * EndDoc on both normal and exceptional exit. NewPage and EndDoc announce pages by signal and let
 * events run, so the preview can show each page and the user can close it meanwhile. Previews go
 * through a registered interface that falls back to a built-in window.
 */
#include "print/QRPrinter.h"

#include "print/CustomPreview.h"

#include <QApplication>
#include <QPrinter>

namespace {

TQRPreviewInterface *s_interface = nullptr;

} // namespace

TQRPrinter::TQRPrinter(QObject *parent)
    : QObject(parent)
{}

void TQRPrinter::Generate()
{
    // Re-entry is possible because NewPage processes events; a nested call returns at once.
    if (m_generating)
        return;
    m_generating = true;
    m_cancelled = false;
    emit Progress(0);
    try {
        if (m_generator)
            m_generator(*this);
    } catch (...) {
        // The page store is closed and the flag reset before rethrowing, so a failed generator
        // does not leave the printer stuck generating.
        EndDoc();
        m_generating = false;
        emit Progress(100);
        throw;
    }
    EndDoc();
    m_generating = false;
    emit Progress(100);
}

void TQRPrinter::BeginDoc()
{
    m_pages.BeginDoc();
}

void TQRPrinter::NewPage()
{
    m_pages.NewPage();
    emit PageAvailable(m_pages.PageCount() - 1);
    // Lets the preview show the page and the user close the window meanwhile.
    QCoreApplication::processEvents();
}

void TQRPrinter::EndDoc()
{
    // A generator that already called EndDoc itself makes this second call a no-op.
    if (!m_pages.Building())
        return;
    m_pages.EndDoc();
    if (m_pages.PageCount() > 0)
        emit PageAvailable(m_pages.PageCount());
}

bool TQRPrinter::Print(QPrinter &printer, int from, int to)
{
    printer.setDocName(m_title);
    return m_pages.Print(printer, from, to);
}

QWidget *TQRPrinter::Preview()
{
    return QRPreviewInterface().Show(*this);
}

void TQRPrinter::PreviewModal()
{
    QRPreviewInterface().ShowModal(*this);
}

QWidget *TQRCustomPreviewInterface::Show(TQRPrinter &printer)
{
    auto *form = new TfrmCustomPreview(printer); // frees itself when closed
    form->SetFreeOnClose(true);
    form->show();
    return form;
}

void TQRCustomPreviewInterface::ShowModal(TQRPrinter &printer)
{
    // The form lives on the stack and is destroyed when exec returns.
    TfrmCustomPreview form(printer);
    form.exec();
}

void RegisterQRPreviewInterface(TQRPreviewInterface *previewInterface)
{
    s_interface = previewInterface;
}

TQRPreviewInterface &QRPreviewInterface()
{
    // Created on first use; it serves whenever no interface is registered.
    static TQRCustomPreviewInterface standard;
    return s_interface ? *s_interface : standard;
}
