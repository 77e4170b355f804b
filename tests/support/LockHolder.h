#pragma once

#include "data/BusyTimeout.h"

#include <QString>

#include <sqlite3.h>

#include <future>
#include <thread>

// Another copy of the program, on its own connection, holding the write lock of the books until the test
// lets it go: at Release, at the first wait of the program for it (ReleaseWhenWaitedFor), or at its end.
// What it writes (statements separated by semicolons) it writes then, just before it lets the lock go; once
// Release returns, its writes are committed and the lock is free.
class TLockHolder
{
public:
    explicit TLockHolder(const QString &file, const QString &writes = QString())
    {
        std::promise<bool> taken;
        std::future<bool> answer = taken.get_future();
        m_thread = std::thread([name = file.toUtf8(), writes = writes.toUtf8(), taken = std::move(taken),
                                released = m_released.get_future()]() mutable {
            sqlite3 *db = nullptr;
            const bool held = sqlite3_open(name.constData(), &db) == SQLITE_OK &&
                              sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
            taken.set_value(held);
            if (held) {
                released.wait();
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
        if (m_hooked)
            SetLockWaitTestHook({});
        Release();
    }
    TLockHolder(const TLockHolder &) = delete;
    TLockHolder &operator=(const TLockHolder &) = delete;

    void Release()
    {
        if (!m_thread.joinable())
            return;
        m_released.set_value();
        m_thread.join();
    }

    // The lock is let go when a connection of the program finds it taken and begins to wait for the
    // waits-th time (a wait that ran out and the next one count apart): what the program does next it does
    // after this copy's save, however fast or slow the machine.
    void ReleaseWhenWaitedFor(int waits = 1)
    {
        m_hooked = true;
        SetLockWaitTestHook([this, waits] {
            if (++WaitedFor < waits)
                return;
            SetLockWaitTestHook({});
            m_hooked = false;
            Release();
        });
    }

    bool Held = false;
    // How often the program began to wait for the lock (ReleaseWhenWaitedFor).
    int WaitedFor = 0;

private:
    std::promise<void> m_released;
    std::thread m_thread;
    bool m_hooked = false;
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
