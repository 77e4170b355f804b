#include "masters/services/RecordEditors.h"

#include <map>

namespace {

std::map<TMasterKind, TRecordEditorEntry> &Entries()
{
    static std::map<TMasterKind, TRecordEditorEntry> entries;
    return entries;
}

} // namespace

void RegisterRecordEditor(TMasterKind kind, TRecordEditorEntry entry)
{
    Entries()[kind] = std::move(entry);
}

const TRecordEditorEntry *RecordEditor(TMasterKind kind)
{
    const auto found = Entries().find(kind);
    return found == Entries().end() ? nullptr : &found->second;
}
