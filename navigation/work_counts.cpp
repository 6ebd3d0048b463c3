// The work counts, in the counting build only.
#include "navigation/work_counts.h"

namespace handrail {

WorkCounts work_counts;

}  // namespace handrail
