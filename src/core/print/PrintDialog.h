#pragma once

#include <QList>
#include <QPointer>
#include <QPrintDialog>
#include <QStringList>

// Qt's print dialog (printer, page range, copies) without its file box ("출력 파일"): the dialog opens a
// name typed there, for appending, before the program sees it, so a FIFO put at that name would hang the
// program and a link would make a file where it leads. The PDF file printer's file is asked for by the
// program's own save dialog when printing; whatever the box holds is never a file to write.
class TPrintDialog : public QPrintDialog
{
public:
    explicit TPrintDialog(QPrinter *printer, QWidget *parent = nullptr);

    // Offers the PDF file printer beside the queues only while the file box is kept off; a Qt that names
    // its parts otherwise gets no PDF file printer here. Answers whether it is offered.
    bool OfferPdfPrinter();
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_fileBox;
};

// The object names the file box's parts are looked up by: Qt's own, or names a test gives to see the
// program under a Qt that renamed them. An empty list gives Qt's back.
void SetPrintFileBoxNames(const QStringList &names);
