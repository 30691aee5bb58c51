#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace content {

// The spotdiff-content command line:
//
//   spotdiff-content publish OUT [--date DATE] [--from DATE --to DATE] [--event NAME | --no-event]
//                                [--chapters A-B | --chapters none] [--jobs N] [--content-area FILE] [--quiet]
//       Writes the content tree into OUT: "Remote.json", the daily challenges from --from to
//       --to (default: the month of DATE), the event current or next at DATE (or the calendar's
//       event NAME, its run current or next at DATE) with "Events/EventData.json", and the
//       chapters A to B of 6 to 27 (default all). DATE defaults to today; dates are written
//       2027-03-07 or 7_Mar_2027.
//   spotdiff-content file PATH OUT [--date DATE] [--content-area FILE]
//       Writes the one file of the tree at PATH to OUT.
//   spotdiff-content calendar [YEAR]
//       Lists the seasonal events that start in YEAR (default this year).
//
// Exit status: 0 on success, 1 when something could not be made or written, 2 on a usage error.
namespace ContentCli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace ContentCli

} // namespace content
