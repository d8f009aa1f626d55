// pro.dct and curid.dct over arbitrary bytes: loading, naming damaged slots and keeping the
// file as found, keeping an unusable file aside, and saving back what was loaded.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzStorageEnv.h"
#include "platform/FileLookup.h"
#include "storage/ProfileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    CGlobalVar& var = FuzzInstallation();
    CProList store(var);
    // Short inputs stand for a whole store with these bytes at its start, so the fuzzer
    // reaches the slots without having to grow 675072 bytes.
    std::vector<uint8_t> vFile(pData, pData + nSize);
    if (nSize > 0 && pData[0] == 'F') {
        vFile.assign(PRO_FILE_SIZE, 0);
        std::memcpy(vFile.data(), pData + 1, std::min(nSize - 1, PRO_FILE_SIZE));
    }
    FileLookup::WriteAtomic(store.ProFilePath(), vFile.data(), vFile.size());
    FileLookup::WriteAtomic(store.CurIdPath(), pData, nSize < 8 ? nSize : 8);
    const bool bKeepAside = nSize % 2 == 0;
    int n = store.Load(bKeepAside);
    // Damaged slots are named, each once, in file order, never one that was loaded; with
    // keeping aside the file as it was is kept before anything is written.
    int nLast = 0;
    for (int nSlot : store.DamagedSlots()) {
        if (nSlot <= nLast || nSlot > PROFILE_FILE_SLOTS)
            abort();
        nLast = nSlot;
    }
    if (int(store.DamagedSlots().size()) + n > PROFILE_FILE_SLOTS)
        abort();
    if (!store.DamagedSlots().empty() && bKeepAside) {
        const auto kept = FileLookup::ReadAll(store.KeptCopyPath());
        if (!kept || *kept != vFile)
            abort();
    }
    std::string strWhy;
    (void)store.ReadCurrentId(&strWhy);
    if (n > 0) {
        store.SelectById(store.ReadCurrentId());
        store.Save();
        store.WriteCurrentId();
        CProList again(var);
        if (again.Load(false) != n || !again.DamagedSlots().empty())
            abort(); // what was saved must load back the same, whole
    }
    return 0;
}
