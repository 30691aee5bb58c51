/*
 * Turns the two answer enums into string literals, which the caller need not free.
 */
#include "platform/services/Notifications.h"

namespace spotdiff {

const char* permissionAnswerName(PermissionAnswer answer)
{
    switch (answer) {
    case PermissionAnswer::Granted: return "Granted";
    case PermissionAnswer::Denied: return "Denied";
    case PermissionAnswer::ShouldAsk: return "ShouldAsk";
    }
    // Reached by a value outside the enum, such as a cast integer; without a default case,
    // compilers can warn about an unhandled enumerator.
    return "?";
}

const char* pushAvailabilityName(PushAvailability availability)
{
    return availability == PushAvailability::Available ? "Available" : "Unavailable";
}

} // namespace spotdiff
