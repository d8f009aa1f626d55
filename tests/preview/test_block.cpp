// Taking a preview block from bytes: how much of it is copied, whatever its size field says.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "preview/PreviewBlock.h"

namespace {

// Packs each int32 into four bytes in the machine's own byte order, so 32 fields give the 128-byte
// buffer the cases slice with nAvail.
std::vector<uint8_t> Bytes(std::vector<int32_t> v) {
    std::vector<uint8_t> out(v.size() * 4);
    std::memcpy(out.data(), v.data(), out.size());
    return out;
}

// Each case's counts are traced from nAvail and the size field: 22 bytes is 5.5 fields and is cut
// to 5, and 30 bytes hold 7 whole fields. Negative sizes, sizes under one field and sizes past
// nAvail all fall back to the whole fields given. 3 bytes cannot hold one field, so the block is
// empty.
TEST(PreviewBlockTest, CopiesAsMuchAsTheSizeFieldSaysWithinTheBytesGiven) {
    struct {
        const char* pszName;
        int32_t nSizeField;
        size_t nAvail;    // bytes handed over (of a 32-field buffer)
        size_t nExpected; // fields taken
    } aCases[] = {
        {"the size field", 16, 128, 4},
        {"a size past the bytes given", 400, 128, 32},
        {"a negative size", -8, 128, 32},
        {"a size below one field", 2, 128, 32},
        {"a size that is not whole fields", 22, 128, 5},
        {"fewer bytes than a whole field at the end", 400, 30, 7},
        {"too few bytes for a block", 16, 3, 0},
    };
    for (const auto& c : aCases) {
        std::vector<int32_t> v(32);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<int32_t>(100 + i);
        // Field 0 carries the size the bytes claim; the other fields keep 100 + index so a copied
        // field can be told from a zero.
        v[0] = c.nSizeField;
        const std::vector<uint8_t> vBytes = Bytes(v);
        const CPreviewBlock block = CPreviewBlock::FromBytes(vBytes.data(), c.nAvail);
        ASSERT_EQ(block.Fields(), c.nExpected) << c.pszName;
        // An empty block has no size field or last field to check.
        if (c.nExpected == 0)
            continue;
        // The size is rewritten to what was taken, so a claim of 22 reads back as 20.
        EXPECT_EQ(block.Get(PreviewField::SIZE), static_cast<int32_t>(c.nExpected * 4))
            << c.pszName << ": the copy tells its own size";
        // The last field taken still holds 100 + its index, so the copy starts at field 0 and
        // keeps the order.
        EXPECT_EQ(block.Get(c.nExpected - 1), static_cast<int32_t>(100 + c.nExpected - 1))
            << c.pszName;
        // Reading one past the copy gives 0, not the source's next field.
        EXPECT_EQ(block.Get(c.nExpected), 0) << c.pszName << ": nothing past the copy";
    }
    // A null source gives an empty block, whatever count comes with it.
    EXPECT_TRUE(CPreviewBlock::FromBytes(nullptr, 64).Empty());
}

// The bytes claim 8000 and give 8000, and the constructor is asked for 100000; both are cut to
// kMaxBytes.
TEST(PreviewBlockTest, NeverLargerThanTheLargestBlock) {
    std::vector<int32_t> v(2000, 7);
    v[0] = 8000;
    const std::vector<uint8_t> vBytes = Bytes(v);
    EXPECT_EQ(CPreviewBlock::FromBytes(vBytes.data(), vBytes.size()).Bytes(),
              CPreviewBlock::kMaxBytes);
    EXPECT_EQ(CPreviewBlock(100000).Bytes(), CPreviewBlock::kMaxBytes);
}

// A 16-byte block has 4 fields, so writing field 4 is dropped, reading it gives 0 and the field
// count stays 4.
TEST(PreviewBlockTest, FieldsPastTheEndReadAsZeroAndIgnoreWrites) {
    CPreviewBlock block(16);
    EXPECT_EQ(block.Get(PreviewField::SIZE), 16);
    block.Set(3, 42);
    block.Set(4, 43);
    EXPECT_EQ(block.Get(3), 42);
    EXPECT_EQ(block.Get(4), 0);
    EXPECT_EQ(block.Fields(), 4u);
}

} // namespace
