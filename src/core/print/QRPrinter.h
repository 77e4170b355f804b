#pragma once

#include "print/PrintPreview.h"

#include <QObject>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The printer of a banded report (the overall business summary): the report produces its pages into
// it one by one, and the preview window bound to it shows them as they arrive.
class TQRPrinter : public QObject
{
    Q_OBJECT
public:
    using TGenerator = std::function<void(TQRPrinter &printer)>;

    explicit TQRPrinter(QObject *parent = nullptr);

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    // The name its PDF file is offered under (the title and the period): the title when not set.
    QString PdfName() const { return m_pdfName.isEmpty() ? m_title : m_pdfName; }
    void SetPdfName(const QString &name) { m_pdfName = name; }
    // Produces the pages: BeginDoc, Canvas, NewPage, ..., EndDoc, checking Cancelled between pages.
    void SetGenerator(TGenerator generator) { m_generator = std::move(generator); }

    // Runs the generator: progress 0, pages, progress 100.
    void Generate();
    bool Generating() const { return m_generating; }

    void BeginDoc();
    QPainter &Canvas() { return m_pages.Canvas(); }
    void NewPage();
    void EndDoc();
    void SetProgress(int percent) { emit Progress(percent); }

    // Asks the generator to stop at the next page.
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

    const TPreviewPages &Pages() const { return m_pages; }
    TPreviewPages &Pages() { return m_pages; }
    int PageCount() const { return m_pages.PageCount(); }
    // Pages from..to on the printer, named by the title.
    bool Print(QPrinter &printer, int from, int to);

    // The preview through the registered preview interface: modeless (returns the window) or modal.
    QWidget *Preview();
    void PreviewModal();

signals:
    // A page is finished; its number.
    void PageAvailable(int pageNumber);
    void Progress(int percent);

private:
    QString m_title;
    QString m_pdfName;
    TGenerator m_generator;
    TPreviewPages m_pages;
    bool m_cancelled = false;
    bool m_generating = false;
};

// How a report's preview is shown; the program registers its own window.
class TQRPreviewInterface
{
public:
    virtual ~TQRPreviewInterface() = default;
    // Creates the window bound to the printer and shows it modeless; it frees itself when closed.
    virtual QWidget *Show(TQRPrinter &printer) = 0;
    // The same, shown modally.
    virtual void ShowModal(TQRPrinter &printer) = 0;
};

class TQRCustomPreviewInterface : public TQRPreviewInterface
{
public:
    QWidget *Show(TQRPrinter &printer) override;
    void ShowModal(TQRPrinter &printer) override;
};

// The interface reports preview through. Until one is registered it is TQRCustomPreviewInterface;
// registering nullptr brings that back. The caller keeps ownership.
void RegisterQRPreviewInterface(TQRPreviewInterface *previewInterface);
TQRPreviewInterface &QRPreviewInterface();
