#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// An environment variable set to a value, or removed (nullopt), for the life of the object.
class TEnvironmentValue
{
public:
    TEnvironmentValue(const char *name, const std::optional<QString> &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~TEnvironmentValue()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    TEnvironmentValue(const TEnvironmentValue &) = delete;
    TEnvironmentValue &operator=(const TEnvironmentValue &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};
