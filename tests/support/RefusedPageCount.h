#pragma once

#include "data/RawStatement.h"

#include <QtGlobal>

#include <sqlite3.h>

// The shared connection's reads of the file's size refused outside a transaction, once a write has
// committed, as another copy holding the file or a read error makes them fail; counted. In WAL mode no other
// connection can take the file from one that has it open, so the refusal stands in for the lock.
class TRefusedPageCount
{
public:
    TRefusedPageCount()
        : m_handle(TRawStatement::Connection())
    {
        sqlite3_set_authorizer(m_handle, Refuse, this);
    }
    ~TRefusedPageCount() { sqlite3_set_authorizer(m_handle, nullptr, nullptr); }
    TRefusedPageCount(const TRefusedPageCount &) = delete;
    TRefusedPageCount &operator=(const TRefusedPageCount &) = delete;

    int Refused = 0;

private:
    static int Refuse(void *data, int action, const char *pragma, const char *, const char *, const char *)
    {
        auto *self = static_cast<TRefusedPageCount *>(data);
        if (action != SQLITE_PRAGMA || qstricmp(pragma, "page_count") != 0 ||
            !sqlite3_get_autocommit(self->m_handle))
            return SQLITE_OK;
        ++self->Refused;
        return SQLITE_DENY;
    }

    sqlite3 *m_handle;
};
