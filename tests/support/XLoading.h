// Loads .x texts in tests: switches set per test, printed lines captured, textures from a fake lookup.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/XLoader.h"
#include "model/XModel.h"

namespace testing_support {

struct XLoaded {
    std::unique_ptr<model::XModel> model;
    std::string output; // what the load printed
};

// Every texture requested, in order; each gets the id of its request number.
inline std::vector<std::string>& requestedTextures()
{
    static std::vector<std::string> names;
    return names;
}

inline base::Texture fakeTexture(const char* fileName)
{
    requestedTextures().push_back(fileName);
    base::Texture texture;
    texture.id = static_cast<uint32_t>(requestedTextures().size());
    texture.loaded = true;
    return texture;
}

struct XLoadingFixture : ::testing::Test {
    void SetUp() override
    {
        model::XLoader::verbose = false;
        model::XLoader::lenient = false;
        model::XLoader::textureLookup = fakeTexture;
        requestedTextures().clear();
    }
    void TearDown() override
    {
        model::XLoader::verbose = false;
        model::XLoader::lenient = false;
        model::XLoader::textureLookup = model::cachedTexture;
    }

    static XLoaded load(const std::string& text)
    {
        testing::internal::CaptureStdout();
        model::XLoader loader(text.c_str());
        XLoaded loaded;
        loaded.model = model::XModel::Load(loader);
        std::fflush(stdout);
        loaded.output = testing::internal::GetCapturedStdout();
        return loaded;
    }
};

} // namespace testing_support
