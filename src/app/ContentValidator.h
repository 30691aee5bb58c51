#pragma once
// What a fetched content file must be before it counts as fetched: a picture that decodes whole, a
// positions file that reads, a configuration or event description that is a JSON object.
#include "platform/ContentSource.h"
#include "platform/Result.h"

#include <filesystem>

namespace spotdiff {

Status validateContentFile(const std::filesystem::path& file, ContentKind kind);

} // namespace spotdiff
