#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace levelgen {

// The geometry of a play picture's content area, shared with the game's layout.
// Positions are in content units: origin at the picture centre, y up, picture
// pixels scaled by contentWidth / pictureWidth.
struct ContentArea {
    double contentWidth = 1040;
    double contentHeight = 729.6;
    double markerSize = 150;
    int pictureWidth = 1300;
    int pictureHeight = 912;
    // The size a level grid's button draws a level's thumbnail at, one pixel per canvas unit:
    // the size of the built-in levels' Thumb.jpg.
    int thumbnailWidth = 216;
    int thumbnailHeight = 152;

    static std::optional<ContentArea> load(const std::filesystem::path& file, std::string* error = nullptr);

    // Content units per picture pixel for a picture `width` pixels wide.
    double unitsPerPixel(int width) const { return contentWidth / width; }
    double unitsPerPixel() const { return unitsPerPixel(pictureWidth); }
    // The radius of a marker's tap circle, in picture pixels.
    double tapRadiusPixels(int width) const { return markerSize / 2.0 / unitsPerPixel(width); }

    struct Point {
        double x = 0;
        double y = 0;
    };
    // Picture pixel (x right, y down, origin top-left; pixel centres at +0.5) to content units.
    Point toContent(double px, double py, int width, int height) const
    {
        double k = unitsPerPixel(width);
        return { (px - width / 2.0) * k, (height / 2.0 - py) * k };
    }
    Point toPicture(double cx, double cy, int width, int height) const
    {
        double k = unitsPerPixel(width);
        return { cx / k + width / 2.0, height / 2.0 - cy / k };
    }
};

} // namespace levelgen
