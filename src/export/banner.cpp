/*
 * Pairs each save outcome with its handler name and banner message; starts lie 23 apart, so one
 * message's 22 frames (2 to 23) end before the next start, 25.
 */
#include "export/banner.hpp"

namespace exporting {

const std::vector<BannerSegment>& banner_segments() {
    using O = platform::SaveOutcome;
    static const std::vector<BannerSegment> rows = {
        {O::Cancel, "cancelHandler", 2, "Save was Canceled..."},
        {O::Complete, "completeHandler", 25, "Saved to SD Card..."},
        {O::IoError, "ioErrorHandler", 48, "Error Saving Image"},
        {O::SecurityError, "securityErrorHandler", 71, "Unable to Save"},
    };
    return rows;
}

}  // namespace exporting
