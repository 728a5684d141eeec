#pragma once
// The document's commands for part libraries, the background picture and
// snapshots, with the rules that enable them.
namespace platform {
class CommandMap;
}
class CDrawDoc;

void AddLibraryAndPictureCommands(platform::CommandMap& map, CDrawDoc* doc);
