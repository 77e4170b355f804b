/*
 * Provides the shared window behind the per-partner price lists. The constructor builds the
 * condition panel and a TPriceGridModel grid whose columns come from the layout stored under the
 * section. A subclass adds the partner label and supplies the partner's name and the query through
 * PartnerName and Statement, which Open runs. The layout is restored on the first show and saved
 * on close only if it was restored.
 */
#include "masters/windows/LastPricesOfItems.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PriceGridModel.h"
#include "print/FormLayout.h"
#include "services/Common.h"
#include "windows/ReportWindowParts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TfrmLastPricesOfItems::TfrmLastPricesOfItems(const QString &objectName, const QString &caption,
                                             const QString &section, const QStringList &fields,
                                             const QStringList &captions, const QList<int> &widths,
                                             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_caption(caption)
    , m_section(section)
    , m_fields(fields)
    , m_captions(captions)
    , m_widths(widths)
{
    // Qt::Window and WA_DeleteOnClose make this a top-level window, even with a parent, that is
    // destroyed once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    QFrame *panel = MakeConditionPanel(QStringLiteral("Panel1"), this);
    m_panelLayout = new QHBoxLayout(panel);
    m_panelLayout->setContentsMargins(8, 4, 8, 4);

    Data = new TPriceGridModel(this);
    Data->setObjectName(QStringLiteral("Data"));
    // The model's field names are those the layout under the section lists for the default fields,
    // captioned with the given captions.
    Data->SetColumns(LayoutFieldNames(m_section, m_fields), m_captions);
    DataView = MakeReportGrid(Data, this);
    ApplyGridFormats(DataView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(DataView, 1);
}

TfrmLastPricesOfItems::~TfrmLastPricesOfItems() = default;

QLabel *TfrmLastPricesOfItems::AddPartnerLabel(const QString &caption, const QString &objectName)
{
    // The panel is the layout's parent widget; the label takes stretch 1, so it fills the rest of
    // the line after its caption.
    QWidget *panel = m_panelLayout->parentWidget();
    m_panelLayout->addWidget(MakeConditionCaption(caption, panel));
    m_partner = new QLabel(panel);
    m_partner->setObjectName(objectName);
    m_panelLayout->addWidget(m_partner, 1);
    return m_partner;
}

void TfrmLastPricesOfItems::Open(int partnerId)
{
    try {
        // Open uses m_partner, so AddPartnerLabel must have run first; if reading the name throws,
        // the list is not loaded either.
        m_partner->setText(PartnerName(partnerId));
        Data->Load({Statement(partnerId)});
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), m_caption, TDialogs::Critical);
    }
    // Runs after a failed read too, on whatever rows the model holds.
    GoFirstRow(DataView);
}

void TfrmLastPricesOfItems::SaveLayout()
{
    SaveFormLayout(m_section, this, DataView);
}

void TfrmLastPricesOfItems::showEvent(QShowEvent *event)
{
    if (!m_layoutRestored) {
        // The flag is set first so the layout is restored once, on the first show, with defaults
        // of 480 by 350 and every column visible; later shows keep what the user arranged.
        m_layoutRestored = true;
        LoadFormLayout(m_section, this, 480, 350, DataView, m_fields, m_captions, m_widths,
                       QList<bool>(m_captions.size(), true));
    }
    QWidget::showEvent(event);
}

void TfrmLastPricesOfItems::closeEvent(QCloseEvent *event)
{
    // A window closed before it was ever shown leaves the stored layout untouched instead of
    // saving its defaults.
    if (m_layoutRestored)
        SaveLayout();
    // The rows are dropped before the window is deleted on close.
    Data->Clear();
    event->accept();
}
