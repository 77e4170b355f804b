#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

// The address row of the partner and employee editors: the postal code between parentheses on a panel
// that takes no typing, the address line inside the panel, and the button that looks the code up (the
// editor connects it: each searches with its own text).
class TZipCodePanel : public QFrame
{
    Q_OBJECT
public:
    explicit TZipCodePanel(QWidget *parent = nullptr);

    // The lookup: the address is the search text; on a pick it becomes the chosen address and zipCode its
    // postal code, and true is returned. SelectZipCode unless replaced.
    std::function<bool(QString &address, QString &zipCode)> Lookup;

    // The postal code as stored: the panel's text without its parentheses.
    QString ZipCode() const;
    void SetZipCode(const QString &zipCode);
    // The blank mask of a record that has no postal code yet.
    void Clear();
    // Looks the code up with the search text; on a pick the panel and the address take the result and the
    // address the focus. False (nothing changed) when nothing was picked.
    bool Find(const QString &search);

    QLabel *eZipCode = nullptr;
    QLineEdit *eAddress1 = nullptr;
    QToolButton *btnFindZipCode = nullptr;

signals:
    // The postal code changed by a pick.
    void ZipCodeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
