// The asset folder's decoder, noting each file it is asked for, so a baseline
// can load exactly the pictures a screen loads.
#pragma once

#include <string>
#include <vector>

#include "platform/assets.h"

struct NotingImages : plat::PngFolderImageSource {
    using PngFolderImageSource::PngFolderImageSource;
    std::vector<std::string> names;
    // The list is not guarded: decoded on the game's thread only.
    bool decodesOnAnyThread() const override { return false; }
    bool load(const std::string& name, plat::Image& out) override {
        names.push_back(name);
        return PngFolderImageSource::load(name, out);
    }
};
