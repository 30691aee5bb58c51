#pragma once
// A decoded picture on the render back end. Shared by the images that show it; the texture is
// released when the last one lets go. The game keeps no cache: showing a file decodes it.
#include "platform/RenderBackend.h"

#include <memory>
#include <string>

namespace spotdiff {

class Picture {
public:
    Picture(RenderBackend* backend, TextureInfo info, std::string name)
        : m_backend(backend), m_info(info), m_name(std::move(name)) {}
    ~Picture()
    {
        if (m_backend && m_info.id)
            m_backend->releaseTexture(m_info.id);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    TextureId texture() const { return m_info.id; }
    int width() const { return m_info.width; }
    int height() const { return m_info.height; }
    // The file stem the picture came from ("Org", "12", ...).
    const std::string& name() const { return m_name; }

private:
    RenderBackend* m_backend;
    TextureInfo m_info;
    std::string m_name;
};

using PicturePtr = std::shared_ptr<Picture>;

} // namespace spotdiff
