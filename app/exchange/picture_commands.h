#pragma once
// The document's background picture and the snapshots of the 3D view: the
// exchange reads and writes the picture files and hands the document the
// picture and its texture.
#include <string>

class ExchangeDocument;

// Command Load picture: asks for a picture file, then LoadBGPicture.
void OnSetBGPicture(ExchangeDocument& doc);
// Reads the picture, places it in the middle of the 3D view and shows it;
// false (with "不能打开这种格式的图片文件！") for a file it cannot read, and
// then nothing of the picture changes.
bool LoadBGPicture(ExchangeDocument& doc, const std::string& path);
// Command Save snapshot: asks for a name, then SaveSnapShot.
void OnToySnapShotSave(ExchangeDocument& doc);
// Writes the 3D view's frame as a picture by the extension (".bmp", ".png",
// ".jpg", ".tga"), top row first; false when nothing was written.
bool SaveSnapShot(ExchangeDocument& doc, const std::string& path);
