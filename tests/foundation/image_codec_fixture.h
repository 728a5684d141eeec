#pragma once
// What the picture codec tests share: the fixture, which needs ImageMagick's
// convert as the independent reader and writer and gives each test a fresh
// folder; the expectation of a picture read back unchanged; little-endian
// values read out of written bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/foundation/image_test_support.h"

namespace codectest {

class Codecs : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(imagetest::HaveConvert()) << "ImageMagick's convert is needed (scripts/setup)"; }
    testsupport::TempDir dir;
};

inline gomb::PixelImage AsIs(const gomb::PixelImage& p) { return p; }

inline uint32_t U32(const std::string& b, std::size_t at) { return gomb::GetU32(reinterpret_cast<const uint8_t*>(b.data() + at)); }
inline uint32_t U16(const std::string& b, std::size_t at) { return gomb::GetU16(reinterpret_cast<const uint8_t*>(b.data() + at)); }

} // namespace codectest
