/*
 * Binds four commands to the document, each with a handler and a rule for when it is enabled.
 */
#include "app/frame/doc_file_commands.h"

#include "app/frame/command_table.h"
#include "app/model/draw_doc.h"
#include "platform/command_registry.h"

void AddLibraryAndPictureCommands(platform::CommandMap& map, CDrawDoc* doc)
{
    using platform::CmdUI;
    // The lambdas hold the bare doc pointer, so the document must exist whenever the map runs
    // them.
    map.On(cmd::kSaveToyLib, [doc] { doc->OnAddToyToLib(); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanAddToyToLib()); });
    map.On(cmd::kOpenToyLib, [doc] { doc->OnOpenToyLib(); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanOpenToyLib()); });
    map.On(cmd::kLoadPicture, [doc] { doc->OnSetBGPicture(); }, [](CmdUI& ui) { ui.Enable(); });
    map.On(cmd::kSaveSnapshot, [doc] { doc->OnToySnapShotSave(); }, [](CmdUI& ui) { ui.Enable(); });
}
