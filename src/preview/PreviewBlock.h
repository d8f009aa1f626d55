#pragma once
// CPreviewBlock: how a lighting panel describes a light effect to a device picture. A block
// of 32-bit fields: [0] its size in bytes, [1] the effect type, [2] the frame interval in
// milliseconds (0: one still frame), [3..] the colours (0x00BBGGRR), then the fields of the
// type. The picture keeps its own copy and advances the state fields of that copy frame by
// frame, so the caller's block is never changed.
#include <cstddef>
#include <cstdint>
#include <vector>

// Effect types.
enum EPreviewType : int32_t {
    PREVIEW_STATIC = 1,
    PREVIEW_FLOW = 2,      // colour flow: one colour gliding through a gradient
    PREVIEW_BREATHING = 3, // one colour at a time, dimmed and brightened
    PREVIEW_ALTERNATE = 4, // the colours in turn
    PREVIEW_WAVE = 5,      // bands of rows, each at its own place in a gradient
    PREVIEW_TRAIN = 8,     // a gradient running over the bands
    PREVIEW_ROTATE = 9,    // a gradient over the bands whose first colour rotates
    PREVIEW_NONE = 12,     // no lights (as is any type not drawn here)
};

// Field indices (byte offset / 4).
namespace PreviewField {
inline constexpr size_t SIZE = 0;
inline constexpr size_t TYPE = 1;
inline constexpr size_t INTERVAL = 2;
inline constexpr size_t COLOURS = 3;
// Colour flow.
inline constexpr size_t FLOW_STOPS = 13;
inline constexpr size_t FLOW_LENGTH = 14;
inline constexpr size_t FLOW_POS = 15;
// Breathing.
inline constexpr size_t BREATH_COUNT = 13;
inline constexpr size_t BREATH_RISING = 14;
inline constexpr size_t BREATH_LOW = 15;
inline constexpr size_t BREATH_HIGH = 16;
inline constexpr size_t BREATH_LEVEL = 17;
inline constexpr size_t BREATH_INDEX = 20;
// Alternating colours.
inline constexpr size_t ALT_COUNT = 13;
inline constexpr size_t ALT_INDEX = 14;
// Wave: the band positions follow WAVE_POS, one per band.
inline constexpr size_t WAVE_STOPS = 23;
inline constexpr size_t WAVE_ROWS = 24;
inline constexpr size_t WAVE_BANDS = 25;
inline constexpr size_t WAVE_POS = 26;
inline constexpr size_t WAVE_LENGTH = 426;
inline constexpr size_t WAVE_STEP = 427;
inline constexpr size_t WAVE_MAX_BANDS = WAVE_LENGTH - WAVE_POS;
// Moving train.
inline constexpr size_t TRAIN_COUNT = 23;
inline constexpr size_t TRAIN_START = 24;
inline constexpr size_t TRAIN_ROWS = 25;
inline constexpr size_t TRAIN_BANDS = 26;
inline constexpr size_t TRAIN_LENGTH = 27;
inline constexpr size_t TRAIN_DIR = 29;
inline constexpr size_t TRAIN_BOUNCE = 30;
inline constexpr size_t TRAIN_STEP = 31;
inline constexpr size_t TRAIN_HEAD = 32;
inline constexpr size_t TRAIN_POS = 33;
// Rotating gradient.
inline constexpr size_t ROT_COUNT = 23;
inline constexpr size_t ROT_START = 24;
inline constexpr size_t ROT_ROWS = 25;
inline constexpr size_t ROT_BANDS = 26;
inline constexpr size_t ROT_LENGTH = 27;
inline constexpr size_t ROT_DIR = 29;
} // namespace PreviewField

// Direction values of the train and the rotating gradient.
inline constexpr int32_t PREVIEW_DIR_FORWARD = 1;
inline constexpr int32_t PREVIEW_DIR_BACK = 2;

class CPreviewBlock {
public:
    // The largest block a picture takes; the wave, the largest type, needs 1712 bytes.
    static constexpr size_t kMaxBytes = 4096;

    CPreviewBlock() = default;
    // A zeroed block of nBytes (rounded down to whole fields, at most kMaxBytes) with its
    // size field set.
    explicit CPreviewBlock(size_t nBytes);
    // Copies a block given as bytes: as many bytes as its size field says, but never more
    // than nAvail or kMaxBytes (a size field below 4 or beyond the bytes given copies what
    // there is), in whole fields; the copy's size field tells what was taken. Fewer than 4
    // bytes give an empty block.
    static CPreviewBlock FromBytes(const void* pData, size_t nAvail);

    bool Empty() const { return m_v.empty(); }
    size_t Fields() const { return m_v.size(); }
    size_t Bytes() const { return m_v.size() * 4; }
    const int32_t* Data() const { return m_v.data(); }

    // A field; 0 for one beyond the block, so a short block reads as "nothing there".
    int32_t Get(size_t nField) const { return nField < m_v.size() ? m_v[nField] : 0; }
    // Writes a field; one beyond the block is ignored.
    void Set(size_t nField, int32_t nValue) {
        if (nField < m_v.size())
            m_v[nField] = nValue;
    }
    int32_t Type() const { return Get(PreviewField::TYPE); }
    int32_t Interval() const { return Get(PreviewField::INTERVAL); }

    bool operator==(const CPreviewBlock&) const = default;

private:
    std::vector<int32_t> m_v;
};
