#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TfrmDocumentPrinterSetting;

// The paper picture of the print settings: a white page with a red frame 10 pixels inside its edges and a
// sample in the chosen font at 24 points, moved by the margins at 10 pixels a cm.
class TPaperPreview : public QWidget
{
public:
    TPaperPreview(const TfrmDocumentPrinterSetting *dialog, const QString &sample, QWidget *parent);

    // A picture standing outside a box gets an edge of this colour; none by default.
    void SetEdgeColor(const QColor &color) { m_edge = color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const TfrmDocumentPrinterSetting *m_dialog;
    QString m_sample;
    QColor m_edge;
};

// The print settings dialog of a printed business document: the pages "모양" (the document's paper choice
// and the font) and "여백/위치" (the margins), each with a paper picture, and "확인" / "취소". A document's
// dialog builds them in its constructor and adds what is its own.
class TfrmDocumentPrinterSetting : public QDialog
{
    Q_OBJECT
public:
    // The font the paper pictures write in.
    virtual QString PaperFontName() const;
    double MarginTopCm() const { return CmValue(eMarginTop); }
    double MarginLeftCm() const { return CmValue(eMarginLeft); }

    QTabWidget *Tabs = nullptr;
    QComboBox *eFont = nullptr;
    QDoubleSpinBox *eMarginTop = nullptr;
    QDoubleSpinBox *eMarginLeft = nullptr;
    QPushButton *btnResetMargin = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnResetMarginClick();

protected:
    TfrmDocumentPrinterSetting(const QString &name, const QString &caption, QWidget *parent);

    // The pages "모양" and "여백/위치"; returns the paper choice, the first row of "모양".
    QComboBox *AddShapeAndMarginPages(const QString &paperName, const QStringList &paperChoices);
    // The paper picture of a page as the document places it, the picture made by NewPaper.
    virtual QWidget *CreatePaper(QWidget *page) = 0;
    TPaperPreview *NewPaper(const QString &sample, QWidget *parent);
    // "확인" and "취소" below the pages; the row, for buttons of the document's own.
    QHBoxLayout *AddButtons();
    // Passes the outcome of writing the settings on; a failure is told first.
    bool TellIfNotSaved(bool saved);
    void RepaintPapers();

    // A spin edit of centimetres with one decimal and a step of 0.1.
    static QDoubleSpinBox *CmSpin(QWidget *parent, const QString &name, double minimum);
    // Read back through text with one decimal, so that 1.3 is stored as 1.3 and not 1.2999999.
    static double CmValue(const QDoubleSpinBox *spin);

private:
    QVBoxLayout *m_layout = nullptr;
    QList<TPaperPreview *> m_papers;
};
