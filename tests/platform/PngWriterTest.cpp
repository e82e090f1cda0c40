/*
 * Writes a small image to disk as a PNG and checks the file's signature, then checks the error
 * text of writes that cannot succeed.
 */
#include "gl/PngWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// 16 x 16 pixels of four bytes each, 1024 bytes, to match the size passed to WritePng.
const std::vector<uint8_t> Pixels(16 * 16 * 4, 200);
}

TEST(PngWriterTest, WritesAPngFile) {
    // The process id keeps test processes that run at the same time off each other's file.
    auto file =
        std::filesystem::temp_directory_path() / ("rollpaint_png_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(platform::WritePng(file.string(), 16, 16, Pixels, error)) << error;
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // The letters are bytes 1 to 3 of a PNG signature; byte 0 is not text.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(file);
}

// A write that fails anywhere (opening, writing, flushing) is an error naming the file and why.
TEST(PngWriterTest, AFailedWriteIsAnError) {
    // /dev/full opens normally and refuses the data later, while the missing folder already fails
    // at opening.
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/dev/full", "No space left on device"},
        {"/nonexistent-folder/shot.png", "No such file or directory"},
        {"", "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(platform::WritePng(c.path, 16, 16, Pixels, error));
        EXPECT_NE(error.find(std::string("cannot write ") + c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
