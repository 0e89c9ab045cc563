// The generated entry-point list: its names, their order and its groups.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Each entry in the list expands to its name as a string with a trailing comma, so the vector
// keeps the list's order and an index here is a slot number.
const std::vector<std::string> kNames = {
#define DAVIRIZE_GLEXT_ENTRY(result, name, parameters, arguments) #name,
#include "glext/entry_points.inc"
#undef DAVIRIZE_GLEXT_ENTRY
};

TEST(EntryPointListTest, HoldsFiveHundredThirtyEightUniqueNames) {
    EXPECT_EQ(kNames.size(), 538u);
    // The set drops repeats, so equal sizes mean no name occurs twice.
    EXPECT_EQ(std::set<std::string>(kNames.begin(), kNames.end()).size(), kNames.size());
}

TEST(EntryPointListTest, GroupsStartAndEndAtTheirSlots) {
    struct Boundary {
        size_t slot;
        const char* name;
    };
    const Boundary boundaries[] = {
        {0, "glBlendColor"},
        {37, "glCopyTexSubImage3D"},
        {38, "glActiveTextureARB"},
        {98, "glMatrixIndexPointerARB"},
        {99, "glBlendColorEXT"},
        {504, "glVertexAttribs4ubvNV"},
        {505, "glAddSwapHintRectWIN"},
        {506, "wglCreateBufferRegionARB"},
        {520, "wglQueryPbufferARB"},
        {521, "wglCreateDisplayColorTableEXT"},
        {537, "wglGetSwapIntervalEXT"},
    };
    // Stops here on a wrong size, because the loop indexes up to slot 537 and operator[] does no
    // bounds check.
    ASSERT_EQ(kNames.size(), 538u);
    for (const Boundary& b : boundaries) {
        EXPECT_EQ(kNames[b.slot], b.name) << "slot " << b.slot;
    }
}

}  // namespace
