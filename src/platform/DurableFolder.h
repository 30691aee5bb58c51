#pragma once
// Making a folder that survives a power cut. A new folder is only an entry in its parent until the parent
// itself is synced: fsync() of the files inside does not make the entry durable, so without it a power cut
// soon after the first start can take the folder and everything synced into it.
#include "Result.h"

#include <filesystem>

namespace spotdiff {

// Makes folder and the parents it lacks, and syncs the parent of every folder it made, once, before it
// returns. A folder that already exists costs no sync. The result is how many folders were made (and their
// entries synced): 0 when folder was there already. Fails naming the folder that could not be made or synced,
// or when folder exists as something else.
Result<int> createFolderDurably(const std::filesystem::path& folder);

} // namespace spotdiff
