// The document's background picture and the snapshots of the 3D view.
#include "app/exchange/picture_commands.h"

#include <utility>

#include "app/exchange/background_picture.h"
#include "app/model/doc_views.h"
#include "app/model/exchange_document.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "platform/file.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/sys_manager.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
using bgpicture::kUnreadablePicture;
const char* const kSaveFailed = "保存文件失败！";
const char* const kPictureFilter =
    "所有图片文件|*.bmp;*.jpg;*.jpeg;*.png;*.tga;*.tiff;*.tif|BMP Files (*.bmp)|*.bmp|JPG Files (*.jpg)|*.jpg;*.jpeg|"
    "PNG Files (*.png)|*.png|TGA Files (*.tga)|*.tga|Tiff Files (*.tiff,*.tif)|*.tiff;*.tif|所有文件(*.*)|*.*||";
const char* const kSnapshotFilter = "JPG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png|BMP Files (*.bmp)|*.bmp|"
                                    "TGA Files (*.tga)|*.tga|All Files (*.*)|*.*||";

// The folder of a path used before, or the data folder when there is none yet.
std::string StartFolder(const std::string& lastPath)
{
    const std::string::size_type slash = lastPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        return lastPath.substr(0, slash);
    return platform::DialogStartFolder(std::string());
}

} // namespace

void OnSetBGPicture(ExchangeDocument& doc)
{
    const std::optional<std::string> chosen =
        platform::AskFileToOpen("", "bmp", kPictureFilter, StartFolder(doc.PicturePath()));
    if (!chosen)
        return;
    if (!bgpicture::IsLoadableExtension(bgpicture::LowerExtension(*chosen)) || !platform::IsRegularFile(*chosen)) {
        platform::Message(kCannotOpen);
        return;
    }
    if (LoadBGPicture(doc, *chosen) && doc.GetToyView())
        doc.GetToyView()->Render();
}

bool LoadBGPicture(ExchangeDocument& doc, const std::string& path)
{
    // A camera's photo takes a second or more to decode and resample.
    platform::WaitCursor wait;
    gomb::PixelImage picture;
    bool fromPlatform = false;
    if (!bgpicture::ReadPicture(path, picture, &fromPlatform)) {
        wait.Restore();
        platform::Message(kUnreadablePicture);
        return false;
    }
    // The texture shows the picture resampled; one that cannot be made leaves
    // everything as it was. It is made from the picture just read, so the file
    // is not decoded a second time beside the first copy; pictures from the
    // imaging service are opaque in it, as a texture read from the file makes them.
    gomb::Texture* texture = doc.PictureTexture() >= 0 ? doc.Scene().GetTexture(unsigned(doc.PictureTexture())) : nullptr;
    const bool reload = !texture || std::string(texture->GetName().getbuf()) != path;
    gomb::Texture fresh;
    if (reload) {
        fresh.SetName(path.c_str());
        if (!fresh.FitPicture(picture, fromPlatform)) {
            wait.Restore();
            platform::Message(kUnreadablePicture);
            return false;
        }
    }
    doc.PictureImage() = std::move(picture);

    gomb::Pnt3 p0, p1;
    if (doc.GetToyView() && doc.GetToyView()->GetVisibleCorners(p0, p1)) {
        const bgpicture::Placement place =
            bgpicture::PlacePicture(int(doc.PictureImage().Width()), int(doc.PictureImage().Height()), p0, p1);
        doc.GetToyView()->PlacePicture(place.halfWidth, place.offset);
    }
    doc.PicturePath() = path;

    doc.FirstTexture();
    if (doc.PictureTexture() < 0 || !doc.Scene().GetTexture(unsigned(doc.PictureTexture())))
        doc.SetPictureTexture(int(doc.Scene().CreateTexture()));
    if (reload) {
        gomb::Texture* target = doc.Scene().GetTexture(unsigned(doc.PictureTexture()));
        target->SetName(path.c_str());
        target->GetImage() = std::move(fresh.GetImage());
    }
    return true;
}

void OnToySnapShotSave(ExchangeDocument& doc)
{
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = kSnapshotFilter;
    request.overwritePrompt = true;
    request.folder = StartFolder(doc.SavePath());
    if (CSysManager* manager = CSysManager::GetInstance()) {
        const std::string name = manager->GetFileName();
        const std::string::size_type dot = name.find_last_of('.');
        request.presetName = dot == std::string::npos ? std::string() : name.substr(0, dot);
    }
    int filter = 0;
    request.chosenFilter = &filter;
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return;
    const std::string path = bgpicture::SnapshotPath(*chosen, filter);
    // A folder that cannot be written, or a full disk, would otherwise leave the
    // user believing the picture was saved.
    if (bgpicture::IsSnapshotExtension(bgpicture::LowerExtension(path)) && !SaveSnapShot(doc, path))
        platform::Message(kSaveFailed);
}

bool SaveSnapShot(ExchangeDocument& doc, const std::string& path)
{
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    if (!doc.GetToyView() || !doc.GetToyView()->ReadFrame(pixels, width, height))
        return false;
    return bgpicture::WriteSnapshot(path, pixels, width, height);
}
