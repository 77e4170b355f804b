#pragma once

#include "data/BusyTimeout.h"

#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

// Another copy of the program, on its own connection, holding the write lock of the books for a while:
// until so many milliseconds have passed or Release is called, whichever comes first. What it writes
// (statements separated by semicolons) it writes then, just before it lets the lock go.
class TLockHolder
{
public:
    TLockHolder(const QString &file, int milliseconds, const QString &writes = QString())
    {
        std::promise<bool> taken;
        std::future<bool> answer = taken.get_future();
        m_thread = std::thread([name = file.toUtf8(), milliseconds, writes = writes.toUtf8(),
                                taken = std::move(taken), released = m_released.get_future()]() mutable {
            sqlite3 *db = nullptr;
            const bool held = sqlite3_open(name.constData(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
            taken.set_value(held);
            if (held) {
                released.wait_for(std::chrono::milliseconds(milliseconds));
                if (!writes.isEmpty())
                    sqlite3_exec(db, writes.constData(), nullptr, nullptr, nullptr);
                sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
        });
        Held = answer.get();
    }
    ~TLockHolder()
    {
        Release();
        m_thread.join();
    }
    TLockHolder(const TLockHolder &) = delete;
    TLockHolder &operator=(const TLockHolder &) = delete;

    void Release()
    {
        if (!m_releasedSet) {
            m_releasedSet = true;
            m_released.set_value();
        }
    }

    bool Held = false;

private:
    std::promise<void> m_released;
    bool m_releasedSet = false;
    std::thread m_thread;
};

// The wait of the connections opened meanwhile and of their saves shortened, for a test whose other copy
// outlasts it: what is done past the wait is the same after one second as after the program's five.
class TShortBusyWait
{
public:
    explicit TShortBusyWait(int milliseconds = 1000) { SetBusyTimeout(milliseconds); }
    ~TShortBusyWait() { SetBusyTimeout(0); }
    TShortBusyWait(const TShortBusyWait &) = delete;
    TShortBusyWait &operator=(const TShortBusyWait &) = delete;
};
