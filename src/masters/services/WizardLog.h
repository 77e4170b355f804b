#pragma once

#include <QString>
#include <QStringList>

// Where a wizard's run reports its steps: the memo and progress bar of its run page, or a plain list when
// the run has no window. A step adds its line and replaces that last line when it is done.
class TWizardLog
{
public:
    virtual ~TWizardLog() = default;
    virtual void Add(const QString &line) = 0;
    virtual void ReplaceLast(const QString &line) = 0;
    // Ignored where there is no progress bar.
    virtual void SetProgress(int position, int maximum)
    {
        static_cast<void>(position);
        static_cast<void>(maximum);
    }
};

// Keeps the lines as they would read in the memo.
class TWizardLogLines : public TWizardLog
{
public:
    void Add(const QString &line) override { Lines.append(line); }
    void ReplaceLast(const QString &line) override
    {
        if (Lines.isEmpty())
            Lines.append(line);
        else
            Lines.last() = line;
    }
    void SetProgress(int position, int maximum) override
    {
        Position = position;
        Maximum = maximum;
    }

    QStringList Lines;
    int Position = 0;
    int Maximum = 0;
};
