#pragma once

#include <functional>

// The master records whose editors other windows open by kind (the pick dialogs' "신규 ... 등록" and
// "선택된 ... 수정", the quick-search links), without knowing the editor windows.
enum class TMasterKind { BusiPart, Item, Employee, Bankbook, CreditCard, InOutAccount };

struct TRecordEditorEntry
{
    // A new record in a modal editor over the whole table; the new record's pkid, 0 when none was saved.
    std::function<int()> New;
    // A new 규격 of the item with this pkid (items only); the new pkid or 0.
    std::function<int(int pkid)> NewSub;
    // The record with this pkid in a modal editor; false when there is no such record.
    std::function<bool(int pkid)> Edit;
    // A new record with its role preset (partners: the index 0 to 3 of "매출처", "매입처", "매입매출처",
    // "고객"); the new pkid or 0. Initialised, so that the entries without it may leave it out.
    std::function<int(int role)> NewWithRole = {};
};

// The right each kind's editor takes, wherever it is opened from (the function code of its list).
int RecordEditorCode(TMasterKind kind);

// Each editor registers itself at start-up; a kind without an entry has no editor yet, and the commands
// that would open it are disabled.
void RegisterRecordEditor(TMasterKind kind, TRecordEditorEntry entry);
const TRecordEditorEntry *RecordEditor(TMasterKind kind);
