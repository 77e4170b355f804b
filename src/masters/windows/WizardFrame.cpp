/*
 * Builds the dialog frame every wizard shares: a drawn side picture, a heading over a stacked set
 * of pages, a rule, and the back, next and cancel buttons. GoToPage is the one path for changing
 * pages; it sets the heading from m_headings, which stays index-aligned with Notebook, resets the
 * three buttons and the focus, and then calls PageShown so the wizard can adjust them. BeginRun
 * and EndRun bracket a run; m_running makes the button handlers, reject and closeEvent do nothing
 * in between. The TWizardLog methods write to eLog and ProgressBar, when they exist, and then call
 * Repaint. Repaint pumps paint events but holds back user input.
 */
#include "masters/windows/WizardFrame.h"

#include "windows/FormRoutines.h"
#include "windows/JobWindowPaint.h"
#include "windows/KeyboardEntry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// GoToPage puts FinishCaption on the last page's next button and NextCaption on every other page.
const QString NextCaption = QStringLiteral("다음(&N) >");
const QString FinishCaption = QStringLiteral("마침 >");

// The picture at the wizard's side: a band in the program's blue with its name.
QPixmap SidePicture(const QSize &size)
{
    // The pixmap starts out uninitialized, so the gradient has to fill the whole rect before
    // anything is drawn over it.
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, QColor(0x1c, 0x3f, 0x6e));
    band.setColorAt(1, QColor(0x6f, 0xa8, 0xd6));
    painter.fillRect(picture.rect(), band);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 40));
    // Translucent circles are centred near the edges, so the pixmap's bounds clip part of each.
    // The first is centred 10 px from the right edge with radius 70.
    painter.drawEllipse(QPoint(size.width() - 10, 60), 70, 70);
    painter.drawEllipse(QPoint(20, size.height() - 90), 50, 50);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // With the 330 px height the constructor passes, rules fall at y = 40, 100, 160, 220 and 280,
    // each inset 12 px from both sides.
    for (int y = 40; y < size.height(); y += 60)
        painter.drawLine(12, y, size.width() - 12, y);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // After the move to the bottom-left corner and the -90° turn, the text runs upward from 16 px
    // above the bottom edge.
    painter.translate(30, size.height() - 16);
    painter.rotate(-90);
    painter.drawText(0, 0, QStringLiteral("Quillbrook"));
    return picture;
}

// The buttons' look with a dotted frame inside the one that has the keyboard focus: the style draws the
// default button "다음" framed whether it has the focus or not, so a Tab to it would show nothing.
class TFocusedButtonStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // The button is drawn normally first. The dotted frame is added only for a push button
        // that has the focus after a keyboard move, so a mouse click leaves it plain.
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element != CE_PushButton || !(option->state & State_HasFocus) ||
            !(option->state & State_KeyboardFocusChange))
            return;
        painter->save();
        QPen pen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The inset is 4 px on every side. The extra pixel on the right and bottom is there
        // because drawRect with a 1 px pen covers one pixel beyond the rectangle's width and
        // height.
        painter->drawRect(option->rect.adjusted(4, 4, -5, -5));
        painter->restore();
    }
};

// Returns a sunken horizontal rule owned by parent; it is used under the heading and above the
// button row.
QFrame *Line(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TWizardFrame::TWizardFrame(const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    // The fixed 560×390 size, together with the fixed-size hint, keeps the layout below from ever
    // resizing.
    setFixedSize(560, 390);

    imgSide = new QLabel(this);
    imgSide->setObjectName(QStringLiteral("imgSide"));
    imgSide->setFixedSize(150, 330);
    imgSide->setPixmap(SidePicture(imgSide->size()));

    lblHeading = new QLabel(this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont = lblHeading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 3);
    lblHeading->setFont(headingFont);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));

    btnPrev = new QPushButton(QStringLiteral("< 뒤로(&B)"), this);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    // With autoDefault off on back and cancel, Enter still presses the default next button even
    // while one of them has the focus.
    btnPrev->setAutoDefault(false);
    btnNext = new QPushButton(NextCaption, this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setAutoDefault(false);
    // One style instance serves all three buttons. setStyle does not take ownership, so the style
    // is parented to the dialog to be freed with it.
    auto *buttonStyle = new TFocusedButtonStyle;
    buttonStyle->setParent(this);
    for (QPushButton *button : {btnPrev, btnNext, btnCancel})
        button->setStyle(buttonStyle);
    // Each handler repeats its own running and enabled check, so a direct call during a run does
    // nothing either.
    connect(btnPrev, &QPushButton::clicked, this, &TWizardFrame::btnPrevClick);
    connect(btnNext, &QPushButton::clicked, this, &TWizardFrame::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &TWizardFrame::btnCancelClick);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(12, 10, 10, 0);
    right->addWidget(lblHeading);
    right->addWidget(Line(this));
    right->addWidget(Notebook, 1);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(imgSide, 0, Qt::AlignTop);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 6, 10, 10);
    // The stretch pushes the buttons to the right, and a 10 px gap sets cancel apart from back and
    // next.
    buttons->addStretch(1);
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addSpacing(10);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(Line(this));
    layout->addLayout(buttons);
}

// GoToPage reads headings by page index. They match only while every page is added through here;
// an index without a heading shows an empty one.
int TWizardFrame::AddPage(const QString &heading, QWidget *content)
{
    m_headings << heading;
    return Notebook->addWidget(content);
}

QLabel *TWizardFrame::Text(const QString &text)
{
    // The label has no parent; the page's layout takes ownership when the label is added.
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

QWidget *TWizardFrame::Row(const QList<QWidget *> &items)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *item : items)
        layout->addWidget(item, qobject_cast<QLabel *>(item) ? 0 : 1);
    return row;
}

QWidget *TWizardFrame::Page(const QList<QWidget *> &items)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    for (QWidget *item : items)
        layout->addWidget(item);
    // The final stretch keeps the items packed at the top of the page.
    layout->addStretch(1);
    return page;
}

int TWizardFrame::AddRunPage(const QString &heading, bool progressBar, bool fixedPitch)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    if (progressBar) {
        // The bar starts at 0 of 100; SetProgress later replaces the range with the run's own
        // maximum.
        ProgressBar = new QProgressBar(page);
        ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
        ProgressBar->setRange(0, 100);
        ProgressBar->setValue(0);
        layout->addWidget(ProgressBar);
    }
    eLog = new QPlainTextEdit(page);
    eLog->setObjectName(QStringLiteral("eLog"));
    eLog->setReadOnly(true);
    // No wrapping keeps each log line on one row, scrolling sideways, so fixed-pitch columns stay
    // aligned.
    eLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (fixedPitch) {
        // If the named family is missing, the Monospace style hint lets Qt fall back to another
        // fixed-pitch font.
        QFont font(QStringLiteral("NanumGothicCoding"));
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        eLog->setFont(font);
    }
    layout->addWidget(eLog, 1);
    return AddPage(heading, page);
}

int TWizardFrame::PageIndex() const
{
    return Notebook->currentIndex();
}

int TWizardFrame::PageCount() const
{
    return Notebook->count();
}

void TWizardFrame::GoToPage(int page)
{
    // An index outside the pages is ignored, so going back from page 0 or past the last page
    // changes nothing.
    if (page < 0 || page >= PageCount())
        return;
    Notebook->setCurrentIndex(page);
    lblHeading->setText(m_headings.value(page));
    const bool last = page == PageCount() - 1;
    btnNext->setText(last ? FinishCaption : NextCaption);
    // Next is re-enabled on every page; a PageShown override that waits for a condition must
    // disable it again. Cancel is off on the last page, leaving only finish or back.
    btnNext->setEnabled(true);
    btnPrev->setEnabled(page > 0);
    btnCancel->setEnabled(!last);
    // The page's first field (an edit, a list, a choice) takes the keys; Enter still goes on with the
    // default button. A page without one leaves them with that button.
    QWidget *first = btnNext;
    for (QWidget *control : ReadingOrder(Notebook->currentWidget())) {
        // isVisibleTo(this) judges visibility relative to the dialog, so the right field is found
        // even before the dialog itself is shown.
        if (control->isEnabled() && control->isVisibleTo(this)) {
            first = control;
            break;
        }
    }
    first->setFocus();
    // The style draws the focus only after a move by keys: the page's first field shows it at once.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Runs last, so the override sees the buttons and focus already set for the page and can
    // change them.
    PageShown(page);
}

void TWizardFrame::btnPrevClick()
{
    if (!m_running && btnPrev->isEnabled())
        GoToPage(PageIndex() - 1);
}

void TWizardFrame::btnNextClick()
{
    if (m_running || !btnNext->isEnabled())
        return;
    // On the last page, the button showing the finish caption accepts the dialog.
    if (PageIndex() == PageCount() - 1)
        accept();
    else
        GoToPage(PageIndex() + 1);
}

void TWizardFrame::btnCancelClick()
{
    // Goes through the overridden reject, so it does nothing while a run goes.
    reject();
}

TWizardFrame::~TWizardFrame() = default;

void TWizardFrame::BeginRun()
{
    // m_running is set first so that the click handlers, reject and closeEvent refuse everything
    // from here on.
    m_running = true;
    btnPrev->setEnabled(false);
    btnNext->setEnabled(false);
    btnCancel->setEnabled(false);
    // Made once the buttons are off: it may wait on the event loop for the window to be shown.
    m_paint = std::make_unique<TJobWindowPaint>(this);
    // One pass paints the disabled buttons before the run's work starts.
    Repaint();
}

void TWizardFrame::EndRun(bool done)
{
    m_running = false;
    // Dropping m_paint makes later Repaint calls go back to plain processEvents.
    m_paint.reset();
    btnNext->setEnabled(done);
    btnPrev->setEnabled(!done);
    btnCancel->setEnabled(!done);
    if (done)
        btnNext->setFocus();
}

void TWizardFrame::ClearLog()
{
    // The checks are needed because eLog and ProgressBar exist only once AddRunPage has made them,
    // and the bar only when it was asked for.
    if (eLog)
        eLog->clear();
    if (ProgressBar)
        ProgressBar->setValue(0);
}

void TWizardFrame::Add(const QString &line)
{
    if (eLog)
        eLog->appendPlainText(line);
    Repaint();
}

void TWizardFrame::ReplaceLast(const QString &line)
{
    if (!eLog)
        return;
    // With no text yet there is no line to replace, so the line is appended.
    if (eLog->document()->isEmpty()) {
        Add(line);
        return;
    }
    QTextCursor cursor(eLog->document()->lastBlock());
    // The cursor selects the whole last line, and insertText overwrites that selection. A counter
    // line can thus update in place instead of adding rows.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
    Repaint();
}

void TWizardFrame::SetProgress(int position, int maximum)
{
    if (!ProgressBar)
        return;
    // The maximum is at least 1 and the position is clamped to it. SetProgress(5, 0) shows 1 of 1,
    // a full bar; SetProgress(150, 100) shows 100; a negative position shows 0.
    ProgressBar->setRange(0, qMax(1, maximum));
    ProgressBar->setValue(qBound(0, position, qMax(1, maximum)));
    Repaint();
}

void TWizardFrame::Repaint()
{
    // During a run, TJobWindowPaint serves the events; otherwise processEvents runs once. Either
    // way keys and clicks stay queued.
    if (m_paint)
        m_paint->Serve(QEventLoop::ExcludeUserInputEvents);
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWizardFrame::reject()
{
    // Esc and the cancel button both arrive here, so neither closes the dialog during a run.
    if (!m_running)
        QDialog::reject();
}

void TWizardFrame::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        // Ignoring the event keeps the window open when its close button is used mid-run.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
