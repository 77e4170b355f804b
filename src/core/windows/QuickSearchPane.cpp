#include "windows/QuickSearchPane.h"

#include "base/Dialogs.h"
#include "services/Common.h"
#include "services/QuickSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The picture in front of every hit, drawn rather than shipped as a file.
QPixmap BoxImage()
{
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(1, 1, 7, 7, QColor(0xFF, 0x99, 0x00));
    painter.setPen(QColor(0xCC, 0x66, 0x00));
    painter.drawRect(1, 1, 6, 6);
    return pixmap;
}

// Qt's rich text reads "border-style" for all four sides of a cell and takes a zero width as unset,
// drawing thick frames; the page only means bottom lines. Each page of hits is a table of its own, sized
// by its widest hit: all as wide as the pane, their lines meet.
QString Drawable(QString html)
{
    return html.replace(QStringLiteral("border-style:solid;"), QStringLiteral("border-bottom-style:solid;"))
        .replace(QStringLiteral("border-bottom-width:0px;"), QStringLiteral("border-bottom-style:none;"))
        .replace(QStringLiteral("<table border='0'"), QStringLiteral("<table width='100%' border='0'"));
}

bool HasLink(const QTextBlock &block, const QString &target)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().anchorHref() == target)
            return true;
    }
    return false;
}

} // namespace

void LimitSearchBox(QLineEdit *box)
{
    box->setMaxLength(QuickSearchMaxLength);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        if (box->text().size() < box->maxLength())
            return; // a rejected key of another kind
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())),
                           QStringLiteral("검색어는 %1자까지 입력할 수 있습니다.").arg(box->maxLength()),
                           box);
    });
}

TQuickSearchPane::TQuickSearchPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlQuickSearch"));
    const QString hint =
        QStringLiteral("업체/상품 정보를 빠르게 검색합니다.\n업체명 또는 상품명을 입력해 보세요.");
    auto *label = new QLabel(QStringLiteral("빠른찾기(&F)"), this);
    label->setObjectName(QStringLiteral("lblSearchText"));
    label->setToolTip(hint);
    eSearchText = new QLineEdit(this);
    eSearchText->setObjectName(QStringLiteral("eSearchText"));
    eSearchText->setToolTip(hint);
    LimitSearchBox(eSearchText);
    label->setBuddy(eSearchText);
    auto *btnSearch = new QPushButton(QStringLiteral("검색"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));

    SearchRes = new QTextBrowser(this);
    SearchRes->setObjectName(QStringLiteral("SearchRes"));
    SearchRes->setFont(MakeFont(QStringLiteral("굴림"), 9));
    // The page stays in place; links are dispatched here, never followed by the viewer.
    SearchRes->setOpenLinks(false);
    SearchRes->setOpenExternalLinks(false);
    SearchRes->document()->setResourceProvider([picture = BoxImage()](const QUrl &url) -> QVariant {
        return url.toString() == QLatin1String(QuickSearchBoxPicture) ? QVariant(picture) : QVariant();
    });

    connect(eSearchText, &QLineEdit::returnPressed, this, &TQuickSearchPane::btnSearchClick);
    connect(btnSearch, &QPushButton::clicked, this, &TQuickSearchPane::btnSearchClick);
    connect(SearchRes, &QTextBrowser::anchorClicked, this, &TQuickSearchPane::SearchResHotSpotClick);

    auto *bar = new QHBoxLayout;
    bar->addWidget(label);
    bar->addWidget(eSearchText, 1);
    bar->addWidget(btnSearch);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(SearchRes, 1);
}

void TQuickSearchPane::SearchFor(const QString &text)
{
    eSearchText->setText(text);
    btnSearchClick();
}

void TQuickSearchPane::ShowIntroductionIfEmpty()
{
    if (!m_hasPage)
        LoadPage(BuildQuickSearchPage(QString()));
}

void TQuickSearchPane::btnSearchClick()
{
    if (eSearchText->text().isEmpty()) {
        TDialogs::MessageBox(QStringLiteral("검색어를 입력하세요"), QStringLiteral("빠른찾기"),
                             TDialogs::Information);
        return;
    }
    const TWaitCursor wait;
    m_searched = eSearchText->text();
    LoadPage(BuildQuickSearchPage(m_searched));
}

void TQuickSearchPane::LoadPage(const QString &html)
{
    SearchRes->setHtml(Drawable(html));
    m_hasPage = true;
}

void TQuickSearchPane::ShowMore(const QString &target)
{
    QTextDocument *page = SearchRes->document();
    // The link is the last thing on the page; one followed before is gone.
    QTextBlock link = page->lastBlock();
    while (link.isValid() && link.text().isEmpty())
        link = link.previous();
    if (!link.isValid() || !HasLink(link, target))
        return;
    QString more;
    {
        const TWaitCursor wait;
        more = BuildQuickSearchMore(m_searched, target);
    }
    // As for the search itself, a failure shows the introduction: never half the hits.
    if (more.isEmpty()) {
        LoadPage(BuildQuickSearchPage(QString()));
        return;
    }
    // The view stays where it is; the viewer's own cursor, on the link followed, is left without a
    // link, so that Shift+Tab goes to the new last one.
    QTextCursor cursor(page);
    cursor.setPosition(link.position());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertHtml(Drawable(more));
}

void TQuickSearchPane::SearchResHotSpotClick(const QUrl &link)
{
    const QString target = link.toString();
    if (IsQuickSearchMoreLink(target))
        ShowMore(target);
    else
        DispatchQuickSearchLink(target);
}
