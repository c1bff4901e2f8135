// A test fixture with a fresh temporary folder and an empty resource search list, both cleaned up after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/ResourceLocation.h"

namespace testing_support {

struct TempDirFixture : ::testing::Test {
    std::filesystem::path root;

    void SetUp() override
    {
        char pattern[] = "/tmp/arvex-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        base::clearLocations();
    }
    void TearDown() override
    {
        base::clearLocations();
        std::filesystem::remove_all(root);
    }

    static void write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

} // namespace testing_support
