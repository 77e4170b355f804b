#pragma once

#include <QList>

#include <algorithm>

// Every position a job reported, as its share of the whole.
struct TProgressRecord
{
    QList<double> Shares;

    void Record(int position, int maximum) { Shares << (maximum > 0 ? double(position) / maximum : -1.0); }
    // Never back, never past the end.
    bool Monotonic() const
    {
        return std::is_sorted(Shares.begin(), Shares.end()) &&
               std::all_of(Shares.begin(), Shares.end(), [](double s) { return s >= 0 && s <= 1; });
    }
    bool ReachedEnd() const { return !Shares.isEmpty() && Shares.last() == 1.0; }
    // The positions told apart: how often the bar moved.
    int Moves() const
    {
        QList<double> shares = Shares;
        return int(std::unique(shares.begin(), shares.end()) - shares.begin());
    }
};
