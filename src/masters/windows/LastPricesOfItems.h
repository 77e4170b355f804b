#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QTableView;
class TPriceGridModel;

// What the last sale and last purchase lists share: the shaded panel naming the partner over the read-only
// grid of the partner's items, one read per Open, and the layout in custom.ini under the list's section.
// Modeless; frees itself when closed.
class TfrmLastPricesOfItems : public QWidget
{
    Q_OBJECT
public:
    ~TfrmLastPricesOfItems() override;

    // Reads the partner's name and its list; a read error is shown and leaves the list empty.
    void Open(int partnerId);

    QTableView *DataView = nullptr;
    TPriceGridModel *Data = nullptr;

protected:
    // The fields are the columns' default field names, the captions and widths theirs.
    TfrmLastPricesOfItems(const QString &objectName, const QString &caption, const QString &section,
                          const QStringList &fields, const QStringList &captions, const QList<int> &widths,
                          QWidget *parent);

    // The partner's caption and its value label, the rest of the panel's line.
    QLabel *AddPartnerLabel(const QString &caption, const QString &objectName);
    QHBoxLayout *PanelLayout() const { return m_panelLayout; }

    virtual QString PartnerName(int partnerId) const = 0;
    virtual QString Statement(int partnerId) const = 0;
    // Stores the layout; called on close when it was restored on show.
    virtual void SaveLayout();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_caption;
    QString m_section;
    QStringList m_fields;
    QStringList m_captions;
    QList<int> m_widths;
    QHBoxLayout *m_panelLayout = nullptr;
    QLabel *m_partner = nullptr;
    bool m_layoutRestored = false;
};
