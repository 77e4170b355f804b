#pragma once

#include <QString>

#include <functional>

// What a failed file operation's system error (errno) means, said in Korean for a user: "디스크에 남은
// 공간이 없습니다." for ENOSPC. An error without a text of its own is named by its number and the system's
// text.
QString FileErrorText(int error);

// Whether the disk of folder is full: less room left on it than a write needs (a megabyte), told by the
// system. For a write that came short without saying why.
bool DiskFull(const QString &folder);

// Writes all of data through fd, again after an interruption: 0, or the error (errno) that stopped it
// (ENOSPC for a write that came short without saying why).
int WriteAll(int fd, const char *data, qint64 size);

// Calls each with the name of every entry of the folder behind fd but "." and "..", read through an
// opening of its own (fd stays as it was); stops when each answers false. False when it stopped so or the
// folder could not be read to its end.
bool ForEachEntry(int folder, const std::function<bool(const char *name)> &each);

// A file descriptor of the system's, closed when it goes.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd = -1)
        : m_fd(fd)
    {}
    ~TFileDescriptor() { Close(); }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

private:
    int m_fd;
};
