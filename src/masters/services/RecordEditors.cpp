/*
 * Keeps a process-wide map from master kind to its editor entry, which RegisterRecordEditor fills
 * and RecordEditor reads, and gives each kind's right code.
 */
#include "masters/services/RecordEditors.h"

#include <map>

namespace {

std::map<TMasterKind, TRecordEditorEntry> &Entries()
{
    // A function-local static is built on first use, so editors that register from start-up code
    // in other files find the map ready whatever the order.
    static std::map<TMasterKind, TRecordEditorEntry> entries;
    return entries;
}

} // namespace

int RecordEditorCode(TMasterKind kind)
{
    switch (kind) {
    case TMasterKind::BusiPart:
        return 1010;
    case TMasterKind::Item:
        return 1020;
    case TMasterKind::Bankbook:
        return 1030;
    case TMasterKind::Employee:
        return 1040;
    case TMasterKind::InOutAccount:
        return 1050;
    case TMasterKind::CreditCard:
        return 1060;
    }
    return 0;
}

void RegisterRecordEditor(TMasterKind kind, TRecordEditorEntry entry)
{
    Entries()[kind] = std::move(entry);
}

const TRecordEditorEntry *RecordEditor(TMasterKind kind)
{
    const auto found = Entries().find(kind);
    return found == Entries().end() ? nullptr : &found->second;
}
