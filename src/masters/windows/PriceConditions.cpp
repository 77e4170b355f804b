/*
 * Builds the price windows' condition dialogs from one base class. The base constructor makes a
 * single-tab page whose column layout ends in a stretch, and each derived constructor adds group
 * captions and fields, links from and to bounds, and adds the buttons last. Each field keeps
 * closures over a record inside the derived dialog's conditions, so showing, clearing and picking
 * all act on that record directly. A find click or F12 runs the field's pick, shows the result
 * and, for a linked from field, copies it into the to record; hand edits only clear the record.
 */
#include "masters/windows/PriceConditions.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmPriceConditionBase::TfrmPriceConditionBase(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    // One page to choose from: Tab goes through the fields and the buttons only.
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget(tabs);
    // Holds the group captions and field rows; the stretch added next always stays last, with
    // every row inserted before it.
    m_fields = new QVBoxLayout(page);
    m_fields->setContentsMargins(8, 10, 8, 8);
    m_fields->setSpacing(4);
    m_fields->addStretch(1);
    tabs->addTab(page, QStringLiteral("검색조건"));
    auto *layout = new QVBoxLayout(this);
    // The edits are 220 pixels wide with their buttons beside them, in a dialog 284 pixels wide.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs, 1);
    setFixedSize(284, 320);
}

void TfrmPriceConditionBase::AddButtons()
{
    // Made after the fields, so that Tab goes through the fields first and then to "확인" and "취소".
    layout()->addWidget(TDialogs::MakeOkCancelButtons(this));
}

// Adds a caption line; a 10-pixel gap goes before it only once a field exists, so the first group
// sits at the top.
void TfrmPriceConditionBase::AddGroup(const QString &caption)
{
    // Every row goes above the closing stretch.
    if (!m_list.empty())
        m_fields->insertSpacing(m_fields->count() - 1, 10);
    m_fields->insertWidget(m_fields->count() - 1, new QLabel(caption, this));
}

// The field's index is its position in m_list, and that index is what the lambdas capture, because
// a reference to the TField would dangle once a later push_back reallocates the vector.
int TfrmPriceConditionBase::AddField(const QString &name, TField field)
{
    field.Edit = new QLineEdit(this);
    field.Edit->setObjectName(QStringLiteral("e") + name);
    field.Edit->setFixedWidth(220);
    field.Edit->installEventFilter(this);
    field.Find = new QToolButton(this);
    field.Find->setObjectName(QStringLiteral("btn") + name);
    field.Find->setText(QStringLiteral("..."));
    field.Find->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(field.Edit);
    row->addWidget(field.Find);
    row->addStretch(1);
    m_fields->insertLayout(m_fields->count() - 1, row);
    const int index = int(m_list.size());
    connect(field.Find, &QToolButton::clicked, this, [this, index] { FindClick(index); });
    // textEdited fires only for user edits, not for setText from ShowField; a record is cleared as
    // soon as the typed text differs from its shown text, so deleting one letter of an item name
    // sets PKId to 0.
    connect(field.Edit, &QLineEdit::textEdited, this, [this, index](const QString &text) {
        TField &f = m_list.at(size_t(index));
        if (f.IsSet() && text != f.Text())
            f.Clear();
    });
    m_list.push_back(std::move(field));
    return index;
}

int TfrmPriceConditionBase::AddItemField(const QString &name, TItemRecord &record, bool withDetail)
{
    TField field;
    // The closures hold the record by reference, so it must live in the dialog; Clear only zeroes
    // PKId and leaves the rest of the record as it was.
    field.IsSet = [&record] { return record.PKId > 0; };
    field.Text = [&record, withDetail] {
        return withDetail ? ItemNameSpecDetail(record) : ItemNameSpec(record);
    };
    field.Clear = [&record] { record.PKId = 0; };
    field.Pick = [&record] {
        // The pick goes into a copy, so the record is replaced only when SelectItem reports a
        // pick; force shows the list even for a single match.
        TItemRecord picked = record;
        if (!SelectItem(QString(), QString(), QString(), true, picked))
            return false;
        record = picked;
        return true;
    };
    return AddField(name, std::move(field));
}

int TfrmPriceConditionBase::AddBusiPartField(const QString &name, TBusiPartRecord &record)
{
    TField field;
    field.IsSet = [&record] { return record.PKId > 0; };
    field.Text = [&record] { return record.ShortName; };
    field.Clear = [&record] { record.PKId = 0; };
    field.Pick = [&record] {
        TBusiPartRecord picked = record;
        if (!SelectBusiPart(QString(), QString(), QString(), true, picked))
            return false;
        record = picked;
        return true;
    };
    return AddField(name, std::move(field));
}

void TfrmPriceConditionBase::LinkFields(int from, int to, std::function<void()> copy)
{
    // Only the from field records the link, so a pick in the to field never touches the from
    // field.
    TField &field = m_list.at(size_t(from));
    field.Linked = to;
    field.CopyToLinked = std::move(copy);
}

void TfrmPriceConditionBase::ShowField(int index)
{
    TField &field = m_list.at(size_t(index));
    field.Edit->setText(field.Text());
}

void TfrmPriceConditionBase::ShowRecords()
{
    for (int i = 0; i < int(m_list.size()); ++i) {
        // Unset fields are skipped, so their edits keep whatever text they already have.
        if (m_list.at(size_t(i)).IsSet())
            ShowField(i);
    }
}

void TfrmPriceConditionBase::FindClick(int index)
{
    TField &field = m_list.at(size_t(index));
    // A database error from the picker is shown with the dialog's title and leaves the record as
    // it was.
    try {
        if (!field.Pick())
            return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), windowTitle(), TDialogs::Critical);
        return;
    }
    ShowField(index);
    // The copy runs after the from field is shown, and the to field is then shown from its new
    // record, so picking item A as from makes the range A ~ A.
    if (field.Linked >= 0 && field.CopyToLinked) {
        field.CopyToLinked();
        ShowField(field.Linked);
    }
}

void TfrmPriceConditionBase::showEvent(QShowEvent *event)
{
    // The fields are refreshed from the records each time the dialog appears, so conditions set
    // before exec are on screen; focus then goes to the first field.
    ShowRecords();
    QDialog::showEvent(event);
    if (!m_list.empty())
        m_list.front().Edit->setFocus();
}

bool TfrmPriceConditionBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        for (int i = 0; i < int(m_list.size()); ++i) {
            if (m_list.at(size_t(i)).Edit != watched)
                continue;
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter in a field is consumed here, so it moves focus on instead of reaching the
                // dialog's default button.
                focusNextChild();
                return true;
            }
            if (key == Qt::Key_F12) {
                m_list.at(size_t(i)).Find->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- the three dialogs ---

TfrmPriceCondition1::TfrmPriceCondition1(QWidget *parent)
    : TfrmPriceConditionBase(QStringLiteral("상품단가표"), parent)
{
    setObjectName(QStringLiteral("frmPriceCondition1"));
    AddGroup(QStringLiteral("검색상품"));
    const int from = AddItemField(QStringLiteral("ItemFrom"), m_conditions.ItemFrom, true);
    const int to = AddItemField(QStringLiteral("ItemTo"), m_conditions.ItemTo, true);
    // Picking the from item also copies it into the to item.
    LinkFields(from, to, [this] { m_conditions.ItemTo = m_conditions.ItemFrom; });
    AddButtons();
}

void TfrmPriceCondition1::SetConditions(const TPriceTableConditions &conditions)
{
    // Assignment replaces the values in place, so the records the field closures refer to remain
    // the same objects.
    m_conditions = conditions;
    ShowRecords();
}

TfrmPriceCondition2::TfrmPriceCondition2(QWidget *parent)
    : TfrmPriceConditionBase(QStringLiteral("업체단가표"), parent)
{
    setObjectName(QStringLiteral("frmPriceCondition2"));
    AddGroup(QStringLiteral("검색업체"));
    AddBusiPartField(QStringLiteral("BusiPart"), m_conditions.BusiPart);
    AddGroup(QStringLiteral("검색상품"));
    const int from = AddItemField(QStringLiteral("ItemFrom"), m_conditions.ItemFrom, true);
    const int to = AddItemField(QStringLiteral("ItemTo"), m_conditions.ItemTo, true);
    LinkFields(from, to, [this] { m_conditions.ItemTo = m_conditions.ItemFrom; });
    AddButtons();
}

void TfrmPriceCondition2::SetConditions(const TPriceListForBusiPartConditions &conditions)
{
    m_conditions = conditions;
    ShowRecords();
}

TfrmPriceListForItemCondition::TfrmPriceListForItemCondition(QWidget *parent)
    : TfrmPriceConditionBase(QStringLiteral("상품별업체단가표"), parent)
{
    setObjectName(QStringLiteral("frmPriceListForItemCondition"));
    AddGroup(QStringLiteral("검색상품"));
    // A single item, shown without the detail spec and linked to no other field.
    AddItemField(QStringLiteral("Item"), m_conditions.Item, false);
    AddGroup(QStringLiteral("검색업체"));
    const int from = AddBusiPartField(QStringLiteral("BusiPartFrom"), m_conditions.BusiPartFrom);
    const int to = AddBusiPartField(QStringLiteral("BusiPartTo"), m_conditions.BusiPartTo);
    LinkFields(from, to, [this] { m_conditions.BusiPartTo = m_conditions.BusiPartFrom; });
    AddButtons();
}

void TfrmPriceListForItemCondition::SetConditions(const TPriceListForItemConditions &conditions)
{
    m_conditions = conditions;
    ShowRecords();
}
