#pragma once

#include "ContentArea.h"
#include "ContentTree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A level's three files.
struct LevelBytes {
    std::vector<std::uint8_t> picture; // JPEG
    std::vector<std::uint8_t> differences; // PNG with alpha
    std::string positions; // JSON

    // The file of `role` as bytes.
    std::vector<std::uint8_t> file(LevelFileRole role) const;
};

// One file's answer: 200 with its bytes, 404 when the path names nothing, 500 when it
// could not be made.
struct ContentFile {
    int status = 404;
    std::vector<std::uint8_t> bytes;
    std::string error;
};

// Makes the files of the content tree. Stateless and safe to use from several threads;
// the same LevelRecipe (or PostcardRecipe) and content area give the same bytes.
class ContentGenerator {
public:
    explicit ContentGenerator(levelgen::ContentArea area = {});

    // A level's files; nullopt (and why) when the generator could not make it.
    std::optional<LevelBytes> makeLevel(const LevelRecipe& recipe, std::string* error = nullptr) const;
    // A postcard: a scene of the event's theme with its title lettered on it, as JPEG.
    std::vector<std::uint8_t> makePostcard(const PostcardRecipe& recipe) const;
    // The file of any item; a level file makes its whole level.
    ContentFile make(const ContentItem& item) const;
    // The file at `path` on `today`.
    ContentFile make(std::string_view path, Date today) const;

    // The remote configuration's defaults, as the content tree serves them.
    static std::string remoteConfigJson();

    const levelgen::ContentArea& area() const { return m_area; }

private:
    levelgen::ContentArea m_area;
};

} // namespace content
