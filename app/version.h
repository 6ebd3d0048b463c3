// The version every program prints and the page shows: the project's
// version, with the commit it was built from when built from a clone.
#pragma once

#include <string_view>

namespace app {

// "0.1.0", the release this build belongs to.
std::string_view release_version();

// "0.1.0", or "0.1.0 (commit 1a2b3c4)" when built from a clone at another
// commit than the release's, with ", modified" when the tree had changes.
std::string_view version_text();

}  // namespace app
