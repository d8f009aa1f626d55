#include "widgets/ImageFile.h"

#include "platform/FileLookup.h"

bool LoadImageFile(const std::string& strPath, QImage& img, std::string* pstrWhy) {
    // Qt would open a FIFO and wait for a writer; the file is read here instead.
    auto data = FileLookup::ReadAll(strPath, IMAGE_FILE_CAP, pstrWhy);
    if (!data)
        return false;
    QImage decoded;
    if (!decoded.loadFromData(data->data(), static_cast<int>(data->size()))) {
        if (pstrWhy)
            *pstrWhy = "not an image Qt can decode";
        return false;
    }
    img = std::move(decoded);
    return true;
}
