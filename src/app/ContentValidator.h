#pragma once
// What a fetched content file must be before it counts as fetched: a picture that decodes whole, a
// positions file that reads, a configuration or event description that is a JSON object. The same
// verdict comes two ways: on a file, or on a body read piece by piece while it arrives.
#include "platform/ContentDownloads.h"
#include "platform/ContentSource.h"
#include "platform/Result.h"

#include <filesystem>
#include <memory>

namespace spotdiff {

Status validateContentFile(const std::filesystem::path& file, ContentKind kind);

// Reads a body of that kind as it arrives, for the verdict validateContentFile gives on the same
// bytes: a JPEG is decoded as its pieces come, anything else is held and checked when it ends.
std::unique_ptr<BodyCheck> makeContentBodyCheck(ContentKind kind);

} // namespace spotdiff
