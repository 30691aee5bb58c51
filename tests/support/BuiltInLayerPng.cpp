/*
 * Turns a level's difference layer into PNG bytes, returned as a string or written to a file. A
 * layer is encoded on first request and then served from a map that lasts for the whole process,
 * with a mutex around lookup and encoding. Failures throw before anything is stored, so a later
 * call tries again.
 */
#include "support/BuiltInLayerPng.h"

#include "ImageCodec.h"
#include "LevelFiles.h"

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

namespace spotdiff::test {

std::string builtInLayerPng(const std::filesystem::path& levelDir)
{
    // Encoding a whole layer takes a while, and content trees take the same levels many times.
    static std::mutex lock;
    static std::map<std::filesystem::path, std::string> made;
    // This path is the key even when Diff.png is the file read. A test must write its layer before
    // the first request for that folder, since later changes are not picked up.
    const std::filesystem::path file = levelDir / "Diff.layer";
    std::lock_guard guard(lock);
    if (auto it = made.find(file); it != made.end())
        return it->second;
    std::string why;
    auto layer = levelgen::LevelFiles::readLayer(std::filesystem::exists(file) ? file : levelDir / "Diff.png", &why);
    if (!layer)
        throw std::runtime_error("cannot read the layer " + file.string() + ": " + why);
    const std::vector<std::uint8_t> png = levelgen::ImageCodec::encodePng(*layer);
    if (png.empty())
        throw std::runtime_error("cannot encode the layer " + file.string() + " as PNG");
    return made.emplace(file, std::string(png.begin(), png.end())).first->second;
}

void writeBuiltInLayerPng(const std::filesystem::path& levelDir, const std::filesystem::path& to)
{
    const std::string png = builtInLayerPng(levelDir);
    std::filesystem::create_directories(to.parent_path());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out)
        throw std::runtime_error("cannot write " + to.string());
}

} // namespace spotdiff::test
