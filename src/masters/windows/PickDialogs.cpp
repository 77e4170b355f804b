/*
 * Each public function picks one kind of master record, or an account group, from a list narrowed
 * by the caller's filter and search text, and on a pick writes it into the caller's variables.
 * Pick opens a TPickList, lets RunPick decide through a callback that shows the kind's selection
 * form modally, and runs the fill only when RunPick reports a pick. PickRecord fills a whole
 * record through FillPicked, while the two group pickers pass their own fill straight to Pick. The
 * owned and self-published note pickers join a fixed restriction onto the caller's filter and then
 * go through SelectNote.
 */
#include "masters/windows/PickDialogs.h"

#include "masters/services/PickLists.h"
#include "masters/windows/SelectList.h"

#include <QApplication>

namespace {

// Opens the member's list for the caller's text, lets the auto-pick rule or the user choose, and hands
// the chosen row to fill.
template<typename Form, typename Fill>
bool Pick(TPickMember member, const QString &title, const QString &filter, const QString &search, bool force,
          const Fill &fill)
{
    TPickList list(member, filter);
    // The list is opened with the search text before RunPick, so the rule and the form both work
    // on the rows that search found.
    list.Open(search);
    const bool picked = RunPick(list, force, [&title](TPickList &shown) {
        // The form wraps the list RunPick hands in and sits over whichever window is active; the
        // callback's result is true only when the form was accepted.
        Form form(shown, title, QApplication::activeWindow());
        return form.exec() == QDialog::Accepted;
    });
    // The fill reads the chosen row from this same list, so nothing the caller passed is changed
    // when no row was picked.
    if (picked)
        fill(list);
    return picked;
}

template<typename Form, typename Record>
bool PickRecord(TPickMember member, const QString &title, const QString &filter, const QString &search,
                bool force, Record &record)
{
    // The record is captured by reference, and the FillPicked call is chosen by the record's type.
    return Pick<Form>(member, title, filter, search, force,
                      [&record](const TPickList &list) { FillPicked(list, record); });
}

} // namespace

bool SelectBankbook(const QString &title, const QString &filter, const QString &search, bool force,
                    TBankbookRecord &record)
{
    return PickRecord<TfrmSelectBankbook>(TPickMember::Bankbook, title, filter, search, force, record);
}

bool SelectNote(const QString &title, const QString &filter, const QString &search, bool force,
                TNoteRecord &record)
{
    return PickRecord<TfrmSelectNote>(TPickMember::Note, title, filter, search, force, record);
}

bool SelectOwnedNote(const QString &title, const QString &filter, const QString &search, bool force,
                     TNoteRecord &record)
{
    // The caller's filter is kept and joined with the restriction, so the caller can narrow the
    // owned notes further but cannot widen them.
    return SelectNote(title, JoinFilter(filter, OwnedNoteRestriction), search, force, record);
}

bool SelectSelfPublishedNote(const QString &title, const QString &filter, const QString &search, bool force,
                             TNoteRecord &record)
{
    return SelectNote(title, JoinFilter(filter, SelfPublishedNoteRestriction), search, force, record);
}

bool SelectBusiPart(const QString &title, const QString &filter, const QString &search, bool force,
                    TBusiPartRecord &record)
{
    return PickRecord<TfrmSelectBusiPart>(TPickMember::BusiPart, title, filter, search, force, record);
}

bool SelectEmployee(const QString &title, const QString &filter, const QString &search, bool force,
                    TEmployee &record)
{
    return PickRecord<TfrmSelectEmployee>(TPickMember::Employee, title, filter, search, force, record);
}

bool SelectItem(const QString &title, const QString &filter, const QString &search, bool force,
                TItemRecord &record)
{
    return PickRecord<TfrmSelectItem>(TPickMember::Item, title, filter, search, force, record);
}

bool SelectCard(const QString &title, const QString &filter, const QString &search, bool force,
                TCreditCardRecord &record)
{
    return PickRecord<TfrmSelectCard>(TPickMember::Card, title, filter, search, force, record);
}

bool SelectInOutAccount(const QString &title, const QString &filter, const QString &search, bool force,
                        TInOutAccount &record)
{
    return PickRecord<TfrmSelectInOutAccount>(TPickMember::InOutAccount, title, filter, search, force,
                                              record);
}

bool SelectInoutAccountGroup(const QString &title, const QString &filter, const QString &search, bool force,
                             QString &groupName)
{
    // A group pick yields only a group name, so this goes through Pick with its own fill rather
    // than PickRecord.
    return Pick<TfrmSelectInoutAccountGroup>(
        TPickMember::InoutAccountGroup, title, filter, search, force,
        [&groupName](const TPickList &list) { FillPickedGroup(list, groupName); });
}

bool SelectReceivePayEtcAcc2(const QString &title, const QString &filter, const QString &search, bool force,
                             int &refType, QString &groupName)
{
    // FillPickedGroup here writes two outputs, refType and groupName, from the chosen row.
    return Pick<TfrmSelectReceivePayEtcAcc2>(
        TPickMember::ReceivePayEtcAcc2, title, filter, search, force,
        [&refType, &groupName](const TPickList &list) { FillPickedGroup(list, refType, groupName); });
}
