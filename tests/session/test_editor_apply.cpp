// The macro and bullet editors' operations while an apply of the mouse's keys runs on its
// thread: the apply works on its own copy of the macros its keys play, so editing,
// committing and deleting macros and bullets in the stores (through the same operations the
// editor windows call) never touches what the worker reads. Runs under ThreadSanitizer in
// CI, which reports any read of a live record on the apply thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "device/models/Bullet.h"
#include "session/SessionFixture.h"
#include "storage/MacroFile.h"
#include "support/FakeClock.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMacroClass = 5, kBulletClass = 12;

class EditorApplyTest : public SessionTest {
protected:
    ~EditorApplyTest() override { S().StopApplyThreads(); }
    CFakeClock m_clock; // the encoders' pauses pass at once
};

TEST_F(EditorApplyTest, EditsAndDeletesOfBoundMacrosAndBulletsRaceNoApply) {
    S().LoadProfiles();
    AddModels(true);
    S().StartApplyThreads();
    m_var.ApplyNow = 1;

    CMacroLibrary macLib, bulletLib;
    S().OpenMacroLibrary(macLib, false);
    S().OpenMacroLibrary(bulletLib, true);
    // A macro and a bullet the mouse's keys play, edited all along; the apply copies them.
    CMacroTreeItem* pMacro = S().NewMacro(macLib, nullptr, "played", m_ui);
    CMacroTreeItem* pBullet =
        S().NewBullet(bulletLib, nullptr, "spray", BulletRequest{10, 20, 15, 4, false}, m_ui);
    ASSERT_NE(pMacro, nullptr);
    ASSERT_NE(pBullet, nullptr);
    const uint32_t dwMacroId = S().MacroOf(macLib, pMacro)->dwId;
    const uint32_t dwBulletId = S().MacroOf(bulletLib, pBullet)->dwId;
    {
        auto lock = S().LockProfile();
        Profile& pro = *S().Current();
        KeyFun& m = pro.Ms.Mode[0].Keys[0][2].Main;
        m.dwFun = kMacroClass << 24;
        m.dwMacroId = dwMacroId;
        KeyFun& b = pro.Ms.Mode[0].Keys[0][3].Main;
        b.dwFun = kBulletClass << 24;
        b.dwMacroId = dwBulletId;
    }

    CApplyThread* pThread = S().Apply(FAMILY_MOUSE);
    ASSERT_NE(pThread, nullptr);
    int nRequests = 0;
    for (int nRound = 0; nRound < 30; ++nRound) {
        if (S().ApplyNow(FAMILY_MOUSE, 1))
            ++nRequests;
        // The macro editor: a step into the bound macro, committed and written.
        CMacroEdit edit = S().MacroEditFor(S().MacroOf(macLib, pMacro));
        ASSERT_TRUE(edit.InsertKey(-1, uint8_t('A' + nRound % 20)));
        ASSERT_TRUE(S().SaveMacroEdit(macLib, pMacro, edit, m_ui));
        // The bullet editor: a fire group and a changed pause, committed into the record.
        CBulletEdit bullet = S().BulletEditFor(S().MacroOf(bulletLib, pBullet));
        if (bullet.Units() + 3 < BULLET_UNIT_LIMIT) {
            ASSERT_TRUE(bullet.InsertFireGroup(-1));
        }
        bullet.EditValueText(1, std::to_string(nRound + 1));
        ASSERT_TRUE(S().CommitBulletEdit(bulletLib, pBullet, bullet));
        if (nRound % 5 == 0)
            S().FlushMacroLibrary(bulletLib);
        // A macro and a bullet made and deleted again, as the trees' delete does.
        const std::string strName = "gone " + std::to_string(nRound);
        CMacroTreeItem* pGone = S().NewMacro(macLib, nullptr, strName, m_ui);
        CMacroTreeItem* pGoneBullet =
            S().NewBullet(bulletLib, nullptr, strName, BulletRequest{3, 10, 10, 2, true}, m_ui);
        ASSERT_NE(pGone, nullptr);
        ASSERT_NE(pGoneBullet, nullptr);
        m_ui.dqYes = {true, true};
        ASSERT_TRUE(S().DeleteMacroItem(macLib, pGone, m_ui));
        ASSERT_TRUE(S().DeleteMacroItem(bulletLib, pGoneBullet, m_ui));
    }
    ASSERT_GT(nRequests, 0);
    ASSERT_TRUE(pThread->WaitHandled(nRequests, 20000));
    EXPECT_EQ(pThread->LastResult(), 1);

    // The edits stand in the live records and files; the deleted ones are gone.
    S().FlushMacroLibrary(bulletLib);
    const StMacro* pRec = S().MacroOf(bulletLib, pBullet);
    ASSERT_NE(pRec, nullptr);
    EXPECT_EQ(uint32_t(pRec->Events[0].dwDelay), 30u) << "the last round's pause";
    EXPECT_EQ(pRec->dwDirty & MACRO_DIRTY_BITS, 0u);
    StMacro onDisk{};
    ASSERT_EQ(ReadMacroFile(bulletLib.PathOf(pBullet), EMacroForm::PlainAllowed, 0x7F, onDisk),
              EMacroRead::Ok);
    EXPECT_EQ(uint32_t(onDisk.Events[0].dwDelay), 30u);
    EXPECT_EQ(S().macros.Count(), 1u);
    EXPECT_EQ(S().bullets.Count(), 1u);
    EXPECT_FALSE(fs::exists(fs::path(bulletLib.strBase) / "gone 0.mcb"));
}

} // namespace
