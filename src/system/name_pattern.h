// How a name typed in DOS style is compared with a host directory entry:
// ASCII letters without regard to case, "?" and "*" as wildcards.
#pragma once

#include <string_view>

namespace tolvar {

bool HasWildcards(std::string_view name);

// Equal bytes, where an ASCII letter equals its other case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// "?" is one character, "*" any run of them; a pattern ending in ".*" also
// takes a name without a dot, as "REPORT.*" takes "report".
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace tolvar
