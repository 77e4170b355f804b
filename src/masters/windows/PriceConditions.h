#pragma once

#include "masters/services/PriceLists.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The condition dialogs of the price windows: one column of edits, each with its find button. A find
// button picks an item or partner from the whole list; a pick of a "from" bound also sets the "to" bound.
// Editing an edit by hand clears its condition (typed text is never searched). Enter moves on, Esc
// cancels, F12 clicks the field's find button.
class TfrmPriceConditionBase : public QDialog
{
    Q_OBJECT
protected:
    TfrmPriceConditionBase(const QString &caption, QWidget *parent);

    void AddGroup(const QString &caption);
    // The edit of an item (its text with the detail spec, or without) and of a partner, named "e" + name
    // with its button "btn" + name; the record lives as long as the dialog. Each returns the field.
    int AddItemField(const QString &name, TItemRecord &record, bool withDetail);
    int AddBusiPartField(const QString &name, TBusiPartRecord &record);
    // A pick in the from field also runs the copy and shows the to field.
    void LinkFields(int from, int to, std::function<void()> copy);
    // Shows every field whose record is set with the record's text.
    void ShowRecords();
    // "확인" and "취소" under the fields; the last call of a dialog's constructor.
    void AddButtons();

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TField
    {
        QLineEdit *Edit = nullptr;
        QToolButton *Find = nullptr;
        std::function<bool()> IsSet;
        std::function<QString()> Text;
        std::function<void()> Clear;
        std::function<bool()> Pick; // true when a record was picked
        std::function<void()> CopyToLinked;
        int Linked = -1;
    };
    int AddField(const QString &name, TField field);
    void FindClick(int index);
    void ShowField(int index);

    QVBoxLayout *m_fields = nullptr;
    std::vector<TField> m_list;
};

// 상품단가표: the item range.
class TfrmPriceCondition1 : public TfrmPriceConditionBase
{
    Q_OBJECT
public:
    explicit TfrmPriceCondition1(QWidget *parent = nullptr);
    void SetConditions(const TPriceTableConditions &conditions);
    TPriceTableConditions Conditions() const { return m_conditions; }

private:
    TPriceTableConditions m_conditions;
};

// 업체별상품단가표: the partner and the item range.
class TfrmPriceCondition2 : public TfrmPriceConditionBase
{
    Q_OBJECT
public:
    explicit TfrmPriceCondition2(QWidget *parent = nullptr);
    void SetConditions(const TPriceListForBusiPartConditions &conditions);
    TPriceListForBusiPartConditions Conditions() const { return m_conditions; }

private:
    TPriceListForBusiPartConditions m_conditions;
};

// 상품별업체단가표: the item and the partner range.
class TfrmPriceListForItemCondition : public TfrmPriceConditionBase
{
    Q_OBJECT
public:
    explicit TfrmPriceListForItemCondition(QWidget *parent = nullptr);
    void SetConditions(const TPriceListForItemConditions &conditions);
    TPriceListForItemConditions Conditions() const { return m_conditions; }

private:
    TPriceListForItemConditions m_conditions;
};
