#include "services/ReportSnapshot.h"

#include "data/Dbacc.h"
#include "services/KeptTables.h"

void BuildReportInSnapshot(const std::function<void()> &build)
{
    // The snapshot ends before a repair, which writes.
    KeptTables::RunReading([&] {
        const TReadTransaction snapshot;
        build();
    });
}
