#pragma once

#include <QListWidget>

// The payment list of the voucher windows: one item per payment line, holding the line's key, its text
// drawn in two parts: the label and reference on the left (shortened with "..." when the row is too
// narrow), the amount after the tab right-aligned.
class TPaymentListBox : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int ItemHeight = 18;
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit TPaymentListBox(QWidget *parent = nullptr);

    void AddLine(int pkid, const QString &text);
    // The key of the selected item; false when none is selected.
    bool SelectedKey(int &pkid) const;
    // The item of the line with the key, or nullptr.
    QListWidgetItem *ItemOf(int pkid) const;

    // The left part as drawn in the width: whole characters dropped from its end with "..." appended
    // until left and right fit.
    static QString FitLeft(const QString &left, const QString &right, const QFontMetrics &metrics, int width);
};
